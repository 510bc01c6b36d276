// A person with the keyboard alone, through real Qt events: one marker on
// every page (the button that has the focus is the one Return presses and
// the one a screen reader hears), Tab moving that one marker, the arrows
// choosing and scrolling without taking it away, and the menu opened from
// the keyboard.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include "QtWizardRun.h"
#include "WizardBundle.h"
#include "app/Options.h"
#include "ui/LPushButton.h"
#include "ui/LRadioButton.h"
#include "ui/LWindow.h"
#include "ui/qt/ApplicationMenu.h"

namespace {

// The three ways a test presses the focused button.
enum class Press { returnKey, space, accessibleAction };

// Names the way for SCOPED_TRACE. The return after the switch covers values outside the three
// enumerators.
const char* nameOf(Press way)
{
    switch (way) {
    case Press::returnKey: return "Return";
    case Press::space: return "Space";
    case Press::accessibleAction: return "the accessible press action";
    }
    return "";
}

// Looks the pane up by ID in the framework window and then asks the view for that pane's widget.
QWidget* widgetOfPane(qtui::WindowView& wizard, PaneIDT id)
{
    return wizard.widgetOf(wizard.frameworkWindow().FindPaneByID(id));
}

// A null widget gives null rather than being passed to queryAccessibleInterface.
QAccessibleInterface* accessibleOf(QWidget* widget)
{
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

// The pane whose widget has the keyboard focus, the one the mark is on, and
// whether a screen reader is told that the focused widget has the focus.
struct Markers {
    // Zero is left in place when no pane is found, so a missing focus or mark shows as 0.
    PaneIDT focused = 0;
    PaneIDT marked = 0;
    bool focusAnnounced = false;
};

// Reads the pane that has the focus, the one button of 1050 and 1051 that is the default, and
// whether the focused widget's accessible state says it is focused. If both buttons were marked,
// 1051 would win because it is checked second.
Markers markersOf(qtui::WindowView& wizard)
{
    Markers markers;
    QWidget* focus = QApplication::focusWidget();
    if (LPane* pane = wizard.paneOf(focus))
        markers.focused = pane->GetPaneID();
    for (PaneIDT id : {1050, 1051}) {
        auto* button = dynamic_cast<LPushButton*>(wizard.frameworkWindow().FindPaneByID(id));
        if (button && button->IsDefaultButton())
            markers.marked = id;
    }
    QAccessibleInterface* accessible = accessibleOf(focus);
    markers.focusAnnounced = accessible && accessible->state().focused;
    return markers;
}

Step noteMarkers(std::vector<Markers>& seen)
{
    // The lambda keeps a reference to seen, so that vector must outlive the run that calls the
    // step.
    return [&seen](qtui::WindowView& wizard) { seen.push_back(markersOf(wizard)); };
}

// Return and Space become key steps. The accessible way performs the press action on the focused
// button, then waits until the button is no longer shown as pressed.
Step press(Press way)
{
    switch (way) {
    case Press::returnKey: return key(Qt::Key_Return, "\r");
    case Press::space: return key(Qt::Key_Space, " ");
    case Press::accessibleAction:
        return [](qtui::WindowView&) {
            // The cast gives null when the focus is not a button, and accessibleOf passes that
            // null on. The first ASSERT then stops the step.
            auto* button = dynamic_cast<QAbstractButton*>(QApplication::focusWidget());
            QAccessibleInterface* focused = accessibleOf(button);
            ASSERT_NE(focused, nullptr);
            ASSERT_NE(focused->actionInterface(), nullptr);
            focused->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            // The toolkit shows the button pressed for a moment before it clicks.
            EXPECT_TRUE(QTest::qWaitFor([button] { return !button->isDown(); }));
        };
    }
    // An empty Step, reached only for a value outside the enumerators.
    return {};
}

// operator== lets EXPECT_EQ compare vectors of Markers. PrintTo lets gtest print them readably
// when a check fails.
bool operator==(const Markers& a, const Markers& b)
{
    return a.focused == b.focused && a.marked == b.marked && a.focusAnnounced == b.focusAnnounced;
}

void PrintTo(const Markers& markers, std::ostream* out)
{
    *out << "focus on " << markers.focused << ", mark on " << markers.marked
         << (markers.focusAnnounced ? ", announced" : ", not announced");
}

} // namespace

// For each page, each of the three ways must find the focus and the mark both on 1051, announced,
// before the press and after every arrow key. The press must then do what pressing that button
// does on that page, which page.check verifies.
TEST(QtKeyboard, OnEveryPageTheFocusIsOnTheDefaultButtonAndEachWayOfPressingPressesIt)
{
    struct Page {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<Step> before;  // a choice made first, with the arrows
        std::vector<Step> after;   // to leave the page the press leads to
        std::function<void(WizardBundle&)> check;
    };
    const Markers onNext{1051, 1051, true};
    const Page pages[] = {
        {"welcome", {}, {}, {}, [](WizardBundle&) { EXPECT_EQ(int(Options.state), int(STATE_AUTHORIZE_INSTALL)); }},
        {"licence", {"2", "INSTALL"}, {}, {click(1050)},
         [](WizardBundle& bundle) { EXPECT_TRUE(containsInOrder(bundle.events(), {"page 2", "page 3"})); }},
        {"restart after the installation", {"4", "INSTALL"}, {key(Qt::Key_Up, "")}, {},
         [](WizardBundle&) { EXPECT_TRUE(Options.reboot); }},
        {"installation complete", {"5", "INSTALL"}, {}, {}, {}},
        {"installation failed", {"6", "INSTALL"}, {}, {}, {}},
        {"removal confirmation, keep", {"7", "REMOVE"}, {key(Qt::Key_Down, "")}, {},
         [](WizardBundle& bundle) { EXPECT_TRUE(containsInOrder(bundle.events(), {"value 1009 1", "quit"})); }},
        {"restart after the removal", {"10", "REMOVE"}, {key(Qt::Key_Up, "")}, {},
         [](WizardBundle&) { EXPECT_TRUE(Options.reboot); }},
        {"removal failed", {"11", "REMOVE"}, {}, {}, {}},
    };
    // Eight pages times three ways gives 24 runs. Each run starts from a new WizardBundle.
    for (const Page& page : pages) {
        for (Press way : {Press::returnKey, Press::space, Press::accessibleAction}) {
            SCOPED_TRACE(std::string(page.name) + ", " + nameOf(way));
            WizardBundle bundle;
            std::vector<Markers> seen;
            // The first note is always taken, so seen is never empty and the comparison below
            // always has something to check. A page with one arrow key yields two notes.
            std::vector<Step> steps = {noteMarkers(seen)};
            for (const Step& step : page.before) {
                steps.push_back(step);
                steps.push_back(noteMarkers(seen));
            }
            steps.push_back(press(way));
            // The after steps run once the press has led to the next page, so that the run can end
            // there.
            steps.insert(steps.end(), page.after.begin(), page.after.end());
            runWithQt(bundle, page.arguments, steps);
            EXPECT_EQ(seen, std::vector<Markers>(seen.size(), onNext));
            if (page.check)
                page.check(bundle);
        }
    }
}

TEST(QtKeyboard, TabMovesTheOneMarkerAndSpacePressesWhereItIs)
{
    // The licence page (with the ring on Cancel, Tab Tab Tab Space once
    // started the installation) and the restart page (where one Tab moved a
    // focus to the radio buttons and the mark to Cancel).
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int tabs;
        std::vector<Markers> expected;
    };
    // On the licence page three Tabs give Cancel, then Next, then Cancel, so each Tab moves the
    // one marker between the two buttons. On the restart page one Tab reaches Cancel.
    const Markers onCancel{1050, 1050, true};
    const Markers onNext{1051, 1051, true};
    const Case cases[] = {
        {"licence", {"2", "INSTALL"}, 3, {onCancel, onNext, onCancel}},
        {"restart", {"4", "INSTALL"}, 1, {onCancel}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WizardBundle bundle;
        std::vector<Markers> seen;
        std::vector<Step> steps;
        // Each Tab is followed by a note, so seen gets one entry per Tab. The final Space then
        // presses where the marker ended: Cancel, which quits without page 3.
        for (int tab = 0; tab < c.tabs; ++tab) {
            steps.push_back(key(Qt::Key_Tab, "\t"));
            steps.push_back(noteMarkers(seen));
        }
        steps.push_back(key(Qt::Key_Space, " "));
        runWithQt(bundle, c.arguments, steps);
        EXPECT_EQ(seen, c.expected);
        EXPECT_EQ(int(Options.state), int(STATE_QUIT));
        EXPECT_FALSE(containsInOrder(bundle.events(), {"page 3"})) << "Space pressed Next";
        EXPECT_FALSE(Options.reboot);
        // Seeing no "value 1005 1" event shows that no Tab stopped on a radio button.
        EXPECT_FALSE(containsInOrder(bundle.events(), {"value 1005 1"})) << "Tab reached a radio button";
    }
}

TEST(QtKeyboard, TheArrowsChooseTheRestartWithoutTakingTheFocusFromTheButtons)
{
    WizardBundle bundle;
    std::vector<Markers> seen;
    std::vector<SInt32> now;
    // Each note records the markers and the value of radio button 1005.
    auto note = [&](qtui::WindowView& wizard) {
        seen.push_back(markersOf(wizard));
        now.push_back(dynamic_cast<LRadioButton&>(*wizard.frameworkWindow().FindPaneByID(1005)).GetValue());
    };
    // Up past the first choice stays on it; Down goes to "later" and back.
    runWithQt(bundle, {"4", "INSTALL"},
              {key(Qt::Key_Up, ""), note, key(Qt::Key_Up, ""), note, key(Qt::Key_Down, ""), note, key(Qt::Key_Up, ""),
               note, key(Qt::Key_Return, "\r")});
    EXPECT_EQ(seen, std::vector<Markers>(4, Markers{1051, 1051, true}));
    // Traced: Up turns 1005 on (1), a second Up stays on it (1), Down moves the choice away (0),
    // and Up brings it back (1). Return then presses Next with the restart chosen.
    EXPECT_EQ(now, (std::vector<SInt32>{1, 1, 0, 1}));
    EXPECT_TRUE(Options.reboot);
    EXPECT_EQ(int(Options.state), int(STATE_QUIT));
}

TEST(QtKeyboard, TheLicenceScrollsWithTheKeysWhileTheFocusStaysOnTheButtons)
{
    WizardBundle bundle;
    std::string licence;
    // Two hundred lines are more than the text view shows, so its scroll bar has room to move.
    for (int line = 0; line < 200; ++line)
        licence += "Line " + std::to_string(line) + " of the licence\n";
    bundle.writeFile("InstallerFiles/license.txt", licence);
    std::vector<int> positions;
    int maximum = 0;
    std::vector<Markers> seen;
    // Records the scroll position and maximum of the licence view (pane 1002), together with the
    // markers.
    auto notePosition = [&](qtui::WindowView& wizard) {
        auto* text = dynamic_cast<QPlainTextEdit*>(widgetOfPane(wizard, 1002));
        ASSERT_NE(text, nullptr);
        positions.push_back(text->verticalScrollBar()->value());
        maximum = text->verticalScrollBar()->maximum();
        seen.push_back(markersOf(wizard));
    };
    runWithQt(bundle, {"2", "INSTALL"},
              {key(Qt::Key_PageDown, ""), notePosition, key(Qt::Key_Down, ""), notePosition, key(Qt::Key_End, ""),
               notePosition, key(Qt::Key_Home, ""), notePosition, click(1050)});
    ASSERT_EQ(positions.size(), 4u);
    EXPECT_GT(positions[0], 0) << "Page Down";
    EXPECT_GT(positions[1], positions[0]) << "Down";
    EXPECT_EQ(positions[2], maximum) << "End";
    EXPECT_EQ(positions[3], 0) << "Home";
    EXPECT_EQ(seen, std::vector<Markers>(4, Markers{1051, 1051, true}));
}

TEST(QtKeyboard, TheMenuOpensWithF10AltOrItsLetterAndLeavesTheWizardAsItWas)
{
    struct Opening {
        const char* name;
        std::vector<Step> keys;
    };
    // The key is released on the focused widget, or on the wizard when nothing has the focus.
    auto release = [](Qt::Key code) {
        return [code](qtui::WindowView& wizard) {
            QKeyEvent event(QEvent::KeyRelease, code, Qt::NoModifier);
            QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &wizard, &event);
        };
    };
    auto pressOnly = [](Qt::Key code, Qt::KeyboardModifiers modifiers, const char* text) {
        return [=](qtui::WindowView& wizard) {
            QKeyEvent event(QEvent::KeyPress, code, modifiers, text);
            QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &wizard, &event);
        };
    };
    // Alt alone is a press and a release with nothing between them. The letter opening presses Q
    // while Alt is held and then releases both.
    const Opening openings[] = {
        {"F10", {key(Qt::Key_F10, "")}},
        {"Alt alone", {pressOnly(Qt::Key_Alt, Qt::AltModifier, ""), release(Qt::Key_Alt)}},
        {"Alt and the title's letter",
         {pressOnly(Qt::Key_Alt, Qt::AltModifier, ""), pressOnly(Qt::Key_Q, Qt::AltModifier, "q"),
          release(Qt::Key_Q), release(Qt::Key_Alt)}},
    };
    for (const Opening& opening : openings) {
        SCOPED_TRACE(opening.name);
        WizardBundle bundle;
        // The title's letter is the first of its text: "Qt_tests" here.
        bundle.writeFile("InstallerFiles/Strings.ini", "[English]\nMENU_TITLE = Qt_tests\n");
        bool opened = false;
        QString firstItem;
        std::vector<Markers> after;
        std::vector<Step> steps = opening.keys;
        // This step records whether the menu is open and which item is active, then sends one
        // Escape to the menu itself.
        steps.push_back([&](qtui::WindowView& wizard) {
            QMenu& menu = wizard.menu()->applicationMenu();
            opened = menu.isVisible();
            firstItem = menu.activeAction() ? menu.activeAction()->text() : QString();
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
            QApplication::sendEvent(&menu, &escape);
        });
        bool menuKeptTheKeyboard = true;
        steps.push_back([&](qtui::WindowView& wizard) { menuKeptTheKeyboard = wizard.menu()->hasKeyboard(); });
        // The markers are noted after the Escape, to show the wizard's focus and mark are as they
        // were before the menu opened.
        steps.push_back(noteMarkers(after));
        steps.push_back(click(1050));
        runWithQt(bundle, {"2", "INSTALL"}, steps);
        EXPECT_TRUE(opened);
        EXPECT_FALSE(menuKeptTheKeyboard) << "one Escape gives the keyboard back to the wizard";
        // remove('&') drops the mnemonic markers from the item's text before comparing.
        EXPECT_EQ(firstItem.remove('&'), QString::fromUtf8("About…"));
        EXPECT_EQ(after, (std::vector<Markers>{Markers{1051, 1051, true}}));
        // Closing window 128 without a "page 3" event shows that the click on 1050 was all that
        // acted, and no key from the menu moved the wizard on.
        EXPECT_TRUE(containsInOrder(bundle.events(), {"page 2", "window-close 128"}));
        EXPECT_FALSE(containsInOrder(bundle.events(), {"page 3"}));
    }
}
