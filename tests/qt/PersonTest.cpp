// The wizard as a person uses it on real windows, through real Qt events:
// the application menu and its shortcut, the About box that belongs to the
// wizard's window, the platform's own texts in the bundle's language, texts
// in either encoding, labels that fit.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMenuBar>
#include <QPlainTextEdit>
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

// Looks up the first action of the window's application menu whose text, with its mnemonic
// ampersands removed, starts with the given text. It emits aboutToShow as opening the menu would,
// then requires the action to be enabled and triggers it. A missing item is recorded as a failure,
// but the run goes on with the next step.
Step chooseMenuItem(const QString& text)
{
    return [text](qtui::WindowView& wizard) {
        QMenu* menu = &wizard.menu()->applicationMenu();
        for (QAction* action : menu->actions()) {
            // Removing '&' lets a prefix match a marked text: "Ü&ber…" becomes "Über…", and
            // "About" matches "About…".
            if (QString(action->text()).remove('&').startsWith(text)) {
                emit menu->aboutToShow();
                // A fatal assertion only returns from this lambda, so a disabled item is not
                // triggered and the remaining steps still run.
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
    // Ignores the window the driver hands over and looks up window 138 at the moment the step
    // runs. If the About box is not shown, the assertion returns before the wrapped step is taken.
    return [step](qtui::WindowView&) {
        qtui::WindowView* about = shownWindow(138);
        ASSERT_NE(about, nullptr) << "the About box is not shown";
        step(*about);
    };
}

// Clicks a fixed point of the window's content, (30, 150), rather than a named pane.
Step clickOnWindow()
{
    return [](qtui::WindowView& window) {
        QTest::mouseClick(&window.content(), Qt::LeftButton, {}, QPoint(30, 150));
    };
}

// Step is the same std::function type, so the check comes back unchanged; only the name at the
// call site differs.
Step expect(const std::function<void(qtui::WindowView&)>& check)
{
    return check;
}

} // namespace

// Each way of closing gets a fresh bundle, and the outcomes are caught in flags inside the run.
// The flags are checked only after runWithQt returns, because the steps run inside it.
TEST(QtPerson, AboutFromTheMenuOpensTheWizardsAboutBoxWhichClosesByClickReturnOrEscape)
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
        bool belongs = false;
        bool closed = false;
        // Step order: choose About, inspect the box, close it, confirm it is gone, then click pane
        // 1050 (Cancel) on the wizard so the run ends with a quit.
        runWithQt(bundle, {},
                  {chooseMenuItem("About"), onAboutBox([&](qtui::WindowView& about) {
                       titled = about.windowTitle() == "CAPTION";
                       // To belong to the wizard, the box must be a top-level window parented to
                       // the wizard window, have no menu bar child, and report the Dialog role to
                       // accessibility.
                       belongs = about.isWindow() && about.parentWidget() == wizardWindow() &&
                                 about.findChildren<QMenuBar*>().isEmpty() &&
                                 QAccessible::queryAccessibleInterface(&about)->role() == QAccessible::Dialog;
                   }),
                   closing.step, expect([&](qtui::WindowView&) { closed = shownWindow(138) == nullptr; }),
                   click(1050)});
        EXPECT_TRUE(titled) << "the About box carries the program's caption";
        EXPECT_TRUE(belongs) << "the About box is a dialog of the wizard's window, without a menu bar of its own";
        EXPECT_TRUE(closed);
        // The About box must open and close after page 1 and before the quit.
        EXPECT_TRUE(containsInOrder(bundle.events(), {"page 1", "window-open 138", "window-close 138", "quit"}))
            << ::testing::PrintToString(bundle.events());
        EXPECT_EQ(int(Options.state), int(STATE_QUIT));
    }
}

TEST(QtPerson, ControlQQuitsThroughTheApplicationsQuitCommand)
{
    WizardBundle bundle;
    // Starts at page 2. The key event carries the Control modifier and goes to the focused widget
    // of the wizard.
    runWithQt(bundle, {"2", "INSTALL"}, {key(Qt::Key_Q, "\x11", Qt::ControlModifier)});
    // The quit comes before window 128 closes.
    EXPECT_TRUE(containsInOrder(bundle.events(), {"page 2", "quit", "window-close 128"}));
    EXPECT_EQ(int(Options.state), int(STATE_LICENSE)) << "Quit leaves the state as it is";
}

TEST(QtPerson, TheMenuSpeaksTheBundlesLanguageOrElseEnglish)
{
    struct Language {
        const char* name;
        std::string strings;
        QStringList shown;
    };
    // With only the section header, the menu falls back to its built-in English texts. The German
    // texts include a mnemonic that must not show. In both cases the Quit action's text ends with
    // a tab and its shortcut.
    const Language languages[] = {
        {"English, without the keys", "[English]\n", {"Installer", "About…", "Quit\tCtrl+Q"}},
        {"German", "[English]\nMENU_TITLE = Programm\nMENU_ABOUT = Ü&ber…\nMENU_QUIT = Beenden\n",
         {"Programm", "Über…", "Beenden\tCtrl+Q"}},
    };
    for (const Language& language : languages) {
        SCOPED_TRACE(language.name);
        WizardBundle bundle;
        bundle.writeFile("InstallerFiles/Strings.ini", language.strings);
        QStringList shown;
        runWithQt(bundle, {"2", "INSTALL"},
                  {[&](qtui::WindowView& wizard) {
                       QMenu& menu = wizard.menu()->applicationMenu();
                       // The title comes first, then each action's text in menu order; separators
                       // are skipped.
                       shown << menu.title().remove('&');
                       for (QAction* action : menu.actions()) {
                           if (!action->isSeparator())
                               shown << action->text().remove('&');
                       }
                   },
                   click(1050)});
        EXPECT_EQ(shown, language.shown);
    }
}

// The same bytes go into the caption, the licence title and the licence file. Both spellings must
// come out as the same Unicode text at all three places.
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
                       // The casts rely on pane 1003 being shown as a QLabel and pane 1002 as a
                       // QPlainTextEdit.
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

// The accept button (pane 1051) gets a label too long for its usual width, and the licence title
// gets a sentence too long for one line.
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
    // QRect::right is left + width - 1, so 503 is where a 96-pixel button at x 408 ends. Keeping
    // that edge while the width exceeds 96 means the button widened leftward.
    EXPECT_EQ(next.right(), 408 + 96 - 1) << "on the right, it grows to the left";
    EXPECT_TRUE(window.contains(next));
    // Cancel's right edge lies strictly left of Next's left edge, so the two buttons do not
    // overlap.
    EXPECT_LT(cancel.right(), next.left()) << "Cancel made room";
    EXPECT_TRUE(window.contains(cancel));
    // The title is cut to one line ending in U+2026, and its tooltip keeps the full text.
    EXPECT_TRUE(shownTitle.endsWith(QChar(0x2026))) << shownTitle.toStdString();
    EXPECT_FALSE(shownTitle.contains('\n'));
    EXPECT_EQ(titleTip, title) << "the whole title stays at hand";
}
