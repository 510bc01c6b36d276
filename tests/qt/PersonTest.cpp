// The wizard as a person uses it on real windows, through real Qt events:
// the application menu and its shortcut, the About box, the keyboard alone,
// names for screen readers, the progress of a long installation, the close
// box while it works, texts in either encoding, labels that fit.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <filesystem>

#include "QtWizardRun.h"
#include "WizardBundle.h"
#include "app/Options.h"
#include "ui/LApplication.h"
#include "ui/LWindow.h"
#include "ui/qt/ApplicationMenu.h"
#include "ui/qt/PaneWidgets.h"

namespace {

Step chooseMenuItem(const QString& text)
{
    return [text](qtui::WindowView& wizard) {
        QMenu* menu = &wizard.menu()->applicationMenu();
        for (QAction* action : menu->actions()) {
            if (QString(action->text()).remove('&').startsWith(text)) {
                emit menu->aboutToShow();
                ASSERT_TRUE(action->isEnabled()) << text.toStdString();
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no menu item " << text.toStdString();
    };
}

// A step on the About box (window 138) instead of the wizard.
Step onAboutBox(const Step& step)
{
    return [step](qtui::WindowView&) {
        qtui::WindowView* about = shownWindow(138);
        ASSERT_NE(about, nullptr) << "the About box is not shown";
        step(*about);
    };
}

Step clickOnWindow()
{
    return [](qtui::WindowView& window) {
        QTest::mouseClick(&window.content(), Qt::LeftButton, {}, QPoint(30, 150));
    };
}

Step expect(const std::function<void(qtui::WindowView&)>& check)
{
    return check;
}

QString focusedPaneText(qtui::WindowView& wizard)
{
    LPane* pane = wizard.paneOf(QApplication::focusWidget());
    return pane ? QString::fromStdString(pane->DescriptorText()) : QString();
}

} // namespace

TEST(QtPerson, AboutFromTheMenuOpensTheAboutBoxWhichClosesByClickReturnOrEscape)
{
    struct Closing {
        const char* name;
        Step step;
    };
    const Closing closings[] = {
        {"click", onAboutBox(clickOnWindow())},
        {"return", onAboutBox(key(Qt::Key_Return, "\r"))},
        {"escape", onAboutBox(key(Qt::Key_Escape, "\x1b"))},
    };
    for (const Closing& closing : closings) {
        SCOPED_TRACE(closing.name);
        WizardBundle bundle;
        bool titled = false;
        bool closed = false;
        runWithQt(bundle, {},
                  {chooseMenuItem("About"),
                   onAboutBox([&](qtui::WindowView& about) { titled = about.windowTitle() == "CAPTION"; }),
                   closing.step, expect([&](qtui::WindowView&) { closed = shownWindow(138) == nullptr; }),
                   click(1050)});
        EXPECT_TRUE(titled) << "the About box carries the program's caption";
        EXPECT_TRUE(closed);
        EXPECT_TRUE(containsInOrder(bundle.events(), {"page 1", "window-open 138", "window-close 138", "quit"}))
            << ::testing::PrintToString(bundle.events());
        EXPECT_EQ(int(Options.state), int(STATE_QUIT));
    }
}

TEST(QtPerson, ControlQQuitsThroughTheApplicationsQuitCommand)
{
    WizardBundle bundle;
    runWithQt(bundle, {"2", "INSTALL"}, {key(Qt::Key_Q, "\x11", Qt::ControlModifier)});
    EXPECT_TRUE(containsInOrder(bundle.events(), {"page 2", "quit", "window-close 128"}));
    EXPECT_EQ(int(Options.state), int(STATE_LICENSE)) << "Quit leaves the state as it is";
}

TEST(QtPerson, TheRestartChoiceIsMadeWithTheKeyboardAlone)
{
    // Tab reaches "Restart now" (and, being Tab, moves the default mark to
    // Cancel), Space turns it on, the arrows go to "later" and back, a
    // second Tab gives the mark back to Next, and Return finishes.
    WizardBundle bundle;
    QStringList focused;
    auto noteFocus = [&](qtui::WindowView& wizard) { focused << focusedPaneText(wizard); };
    runWithQt(bundle, {"4", "INSTALL"},
              {key(Qt::Key_Tab, "\t"), noteFocus, key(Qt::Key_Space, " "), key(Qt::Key_Down, ""), noteFocus,
               key(Qt::Key_Up, ""), noteFocus, key(Qt::Key_Tab, "\t"), key(Qt::Key_Return, "\r")});
    EXPECT_EQ(focused, (QStringList{"REBOOT_NOW", "REBOOT_LATER", "REBOOT_NOW"}));
    EXPECT_TRUE(Options.reboot);
    EXPECT_EQ(int(Options.state), int(STATE_QUIT));
    EXPECT_TRUE(containsInOrder(bundle.events(), {"value 1005 1", "value 1006 1", "value 1005 1", "quit"}));
}

TEST(QtPerson, SpacePressesTheFocusedButtonOnlyWhenItIsEnabled)
{
    WizardBundle bundle;
    QString focus;
    // Tab twice: the text view, then Cancel (the licence page has no other control).
    runWithQt(bundle, {"2", "INSTALL"},
              {key(Qt::Key_Tab, "\t"), key(Qt::Key_Tab, "\t"),
               [&](qtui::WindowView& wizard) { focus = focusedPaneText(wizard); }, key(Qt::Key_Space, " ")});
    EXPECT_EQ(focus, "CANCEL");
    EXPECT_EQ(int(Options.state), int(STATE_QUIT));
    EXPECT_TRUE(containsInOrder(bundle.events(), {"page 2", "window-close 128"}));
}

TEST(QtPerson, TheLicenceScrollsWithTheKeysOnceItHasTheFocus)
{
    WizardBundle bundle;
    std::string licence;
    for (int line = 0; line < 200; ++line)
        licence += "Line " + std::to_string(line) + " of the licence\n";
    bundle.writeFile("InstallerFiles/license.txt", licence);
    std::vector<int> positions;
    int maximum = 0;
    auto notePosition = [&](qtui::WindowView& wizard) {
        auto* text = dynamic_cast<QPlainTextEdit*>(wizard.widgetOf(wizard.frameworkWindow().FindPaneByID(1002)));
        ASSERT_NE(text, nullptr);
        positions.push_back(text->verticalScrollBar()->value());
        maximum = text->verticalScrollBar()->maximum();
        if (text->document()->blockCount() < 200)
            ADD_FAILURE() << "the licence's line feeds were lost";
    };
    runWithQt(bundle, {"2", "INSTALL"},
              {key(Qt::Key_Tab, "\t"), key(Qt::Key_PageDown, ""), notePosition, key(Qt::Key_Down, ""), notePosition,
               key(Qt::Key_End, ""), notePosition, key(Qt::Key_Home, ""), notePosition, click(1050)});
    ASSERT_EQ(positions.size(), 4u);
    EXPECT_GT(positions[0], 0) << "Page Down";
    EXPECT_GT(positions[1], positions[0]) << "Down";
    EXPECT_EQ(positions[2], maximum) << "End";
    EXPECT_EQ(positions[3], 0) << "Home";
}

TEST(QtPerson, ScreenReadersGetTheNamesOfTheWindowAndItsControls)
{
    WizardBundle bundle;
    std::map<PaneIDT, QString> names;
    QString windowName;
    auto collect = [&](qtui::WindowView& wizard) {
        windowName = QAccessible::queryAccessibleInterface(&wizard)->text(QAccessible::Name);
        for (PaneIDT id : {1002, 1003, 1013, 1050, 1051}) {
            QWidget* widget = wizard.widgetOf(wizard.frameworkWindow().FindPaneByID(id));
            ASSERT_NE(widget, nullptr) << id;
            names[id] = QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
        }
    };
    runWithQt(bundle, {"2", "INSTALL"}, {collect, click(1050)});
    EXPECT_EQ(windowName, "CAPTION");
    std::map<PaneIDT, QString> expected = {{1002, "INSTALL_LICENSE_STR"}, // named by the text before it
                                           {1003, "INSTALL_LICENSE_TITLE"},
                                           {1013, "INSTALL_LICENSE_STR"},
                                           {1050, "CANCEL"},
                                           {1051, "ACCEPT"}};
    EXPECT_EQ(names, expected);
}

TEST(QtPerson, TextsAreShownAsUtf8WhenTheyAreValidUtf8AndElseAsMacRoman)
{
    struct Encoding {
        const char* name;
        std::string title;
    };
    const Encoding encodings[] = {
        {"UTF-8", "\xC3\x9C" "bermodem"},
        {"Mac OS Roman", "\x86" "bermodem"},
    };
    for (const Encoding& encoding : encodings) {
        SCOPED_TRACE(encoding.name);
        WizardBundle bundle;
        bundle.writeFile("InstallerFiles/Strings.ini",
                         "[English]\nCAPTION = " + encoding.title + "\nINSTALL_LICENSE_TITLE = " + encoding.title +
                             "\nACCEPT = Akzeptieren\n");
        bundle.writeFile("InstallerFiles/license.txt", encoding.title + " Lizenz");
        QString title, caption, licence;
        runWithQt(bundle, {"2", "INSTALL"},
                  {[&](qtui::WindowView& wizard) {
                       LWindow& window = wizard.frameworkWindow();
                       title = static_cast<QLabel*>(wizard.widgetOf(window.FindPaneByID(1003)))->text();
                       caption = wizard.windowTitle();
                       licence = static_cast<QPlainTextEdit*>(wizard.widgetOf(window.FindPaneByID(1002)))->toPlainText();
                   },
                   click(1050)});
        EXPECT_EQ(title, QString::fromUtf8("Übermodem"));
        EXPECT_EQ(caption, QString::fromUtf8("Übermodem"));
        EXPECT_EQ(licence, QString::fromUtf8("Übermodem Lizenz"));
    }
}

TEST(QtPerson, ALongLabelGrowsItsButtonWithinTheWindowAndALongTitleEndsInAnEllipsis)
{
    WizardBundle bundle;
    const QString label = QString::fromUtf8("Übernehmen und installieren");
    const QString title = QString("Willkommen beim Installationsprogramm der Software für das DSL-Modem und seine "
                                  "Treiber, das Sie Schritt für Schritt durch die Installation führt");
    bundle.writeFile("InstallerFiles/Strings.ini", "[English]\nCANCEL = Abbrechen\nACCEPT = " + label.toStdString() +
                                                       "\nINSTALL_LICENSE_TITLE = " + title.toStdString() + "\n");
    QRect next, cancel, window;
    QString shownLabel, shownTitle, titleTip;
    runWithQt(bundle, {"2", "INSTALL"},
              {[&](qtui::WindowView& wizard) {
                   LWindow& frame = wizard.frameworkWindow();
                   auto* nextButton = static_cast<qtui::MarkedPushButton*>(wizard.widgetOf(frame.FindPaneByID(1051)));
                   next = nextButton->geometry();
                   shownLabel = nextButton->text();
                   cancel = wizard.widgetOf(frame.FindPaneByID(1050))->geometry();
                   window = wizard.content().rect();
                   auto* titleLabel = static_cast<QLabel*>(wizard.widgetOf(frame.FindPaneByID(1003)));
                   shownTitle = titleLabel->text();
                   titleTip = titleLabel->toolTip();
               },
               click(1050)});
    EXPECT_EQ(shownLabel, label) << "the whole label shows";
    EXPECT_GT(next.width(), 96) << "the button grew";
    EXPECT_EQ(next.right(), 408 + 96 - 1) << "on the right, it grows to the left";
    EXPECT_TRUE(window.contains(next));
    EXPECT_LT(cancel.right(), next.left()) << "Cancel made room";
    EXPECT_TRUE(window.contains(cancel));
    EXPECT_TRUE(shownTitle.endsWith(QChar(0x2026))) << shownTitle.toStdString();
    EXPECT_FALSE(shownTitle.contains('\n'));
    EXPECT_EQ(titleTip, title) << "the whole title stays at hand";
}
