// Input through real Qt events: keys become key-down events for the front
// window's HandleKeyPress, clicks become the panes' own clicks, the close box
// the Close command. The toolkit itself acts on nothing.

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "QtFixture.h"
#include "ui/LPushButton.h"
#include "ui/LRadioButton.h"
#include "ui/LWindow.h"

namespace {

// One row of the key table: the Qt key, the text its event carries, and the character code
// expected in the low byte of the event's message.
struct KeyCase {
    Qt::Key key;
    const char* text;
    UInt8 charCode;
};

// sendEvent delivers the press and then the release straight to the widget, without going through
// the window system.
void sendKey(QWidget& to, Qt::Key key, const QString& text, bool autoRepeat)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, autoRepeat);
    QApplication::sendEvent(&to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text, autoRepeat);
    QApplication::sendEvent(&to, &release);
}

} // namespace

using QtInputTest = QtWindowTest;

// Each case clears the recorded keys and sends one key to button 1051. Exactly one keyDown must
// reach the window with the expected code. Return and Enter both carry "\r" but must give 13 and
// 3, so the Qt key and not the text decides the code. Down carries no text and still gives 31.
TEST_F(QtInputTest, KeysReachHandleKeyPressAsKeyDownEventsAndTheToolkitPressesNothing)
{
    const KeyCase cases[] = {
        {Qt::Key_Return, "\r", 13}, {Qt::Key_Enter, "\r", 3}, {Qt::Key_Tab, "\t", 9},
        {Qt::Key_Escape, "\x1b", 27}, {Qt::Key_A, "a", 'a'},  {Qt::Key_Down, "", 31},
    };
    openWindow();
    pass();
    for (const KeyCase& key : cases) {
        SCOPED_TRACE(key.text);
        window->keys.clear();
        // Sent to the default button itself: the toolkit would press it.
        sendKey(widgetOf(1051), key.key, key.text, false);
        pass(3); // the key, and a click it may have made
        ASSERT_EQ(window->keys.size(), 1u);
        EXPECT_EQ(window->keys[0].what, keyDown);
        EXPECT_EQ(window->keys[0].message & charCodeMask, key.charCode);
    }
    // These three checks come after all six keys: no broadcast, the window still open, and a focus
    // somewhere.
    EXPECT_TRUE(window->messages.empty()) << "a key pressed a button by itself";
    EXPECT_TRUE(window->IsOpen()) << "Escape closed the window";
    EXPECT_NE(QApplication::focusWidget(), nullptr) << "Tab moves the focus to a control";
}

TEST_F(QtInputTest, SpacePressesTheFocusedDefaultButtonOnlyThroughTheFramework)
{
    openWindow();
    pass();
    pane<LPushButton>(1051).SetDefaultButton(false);
    pane<LPushButton>(1050).SetDefaultButton(true);
    pass();
    // The default mark was moved to 1050 without any click, so the focus has to have followed it.
    ASSERT_TRUE(widgetOf(1050).hasFocus()) << "the focus follows the default mark";
    sendKey(widgetOf(1050), Qt::Key_Space, " ", false);
    pass(2);
    EXPECT_EQ(window->messages, std::vector<MessageT>{1050}) << "Space presses the focused button";
    // The repeated press has autoRepeat set, and the message list must stay at one entry.
    sendKey(widgetOf(1050), Qt::Key_Space, " ", true);
    pass(2);
    EXPECT_EQ(window->messages, std::vector<MessageT>{1050}) << "a repeated Space presses nothing more";

    pane<LPushButton>(1050).Disable();
    pass();
    EXPECT_FALSE(widgetOf(1050).hasFocus()) << "a disabled button keeps no focus";
    // Once 1050 is disabled, Space goes to whatever widget now has the focus. That must broadcast
    // nothing new.
    sendKey(*QApplication::focusWidget(), Qt::Key_Space, " ", false);
    pass(2);
    EXPECT_EQ(window->messages, std::vector<MessageT>{1050});
}

TEST_F(QtInputTest, AutoRepeatIsMarkedAsSuch)
{
    openWindow();
    pass();
    sendKey(view(), Qt::Key_Return, "\r", false);
    sendKey(view(), Qt::Key_Return, "\r", true);
    // Shift carries no text, so of the three presses only the two Returns are recorded.
    sendKey(view(), Qt::Key_Shift, "", false); // no character: no event
    pass(3);
    ASSERT_EQ(window->keys.size(), 2u);
    EXPECT_EQ(window->keys[0].what, keyDown);
    // The second Return, sent with autoRepeat, must come through as autoKey and keep code 13.
    EXPECT_EQ(window->keys[1].what, autoKey);
    EXPECT_EQ(window->keys[1].message & charCodeMask, 13u);
}

TEST_F(QtInputTest, ClickedButtonsBroadcastOnlyWhenEnabled)
{
    openWindow();
    pass();
    QTest::mouseClick(&widgetOf(1051), Qt::LeftButton);
    pass();
    EXPECT_EQ(window->messages, std::vector<MessageT>{1051});

    pane<LPushButton>(1050).Disable();
    pass();
    EXPECT_FALSE(widgetOf(1050).isEnabled());
    QTest::mouseClick(&widgetOf(1050), Qt::LeftButton);
    pass();
    EXPECT_EQ(window->messages, std::vector<MessageT>{1051});
}

TEST_F(QtInputTest, ClickedRadioButtonTurnsOnAndItsGroupOff)
{
    openWindow();
    pass();
    auto& later = static_cast<QRadioButton&>(widgetOf(1006));
    auto& now = static_cast<QRadioButton&>(widgetOf(1005));
    // The click lands 8 pixels in from the left edge at half the button's height, inside its
    // rectangle.
    QTest::mouseClick(&later, Qt::LeftButton, {}, QPoint(8, later.height() / 2));
    pass(2);
    EXPECT_EQ(pane<LRadioButton>(1006).GetValue(), 1);
    EXPECT_EQ(pane<LRadioButton>(1005).GetValue(), 0);
    EXPECT_TRUE(later.isChecked());
    EXPECT_FALSE(now.isChecked());

    // A second click on a button that is on leaves it on, whatever Qt's
    // own toggling would do.
    QTest::mouseClick(&later, Qt::LeftButton, {}, QPoint(8, later.height() / 2));
    pass(2);
    EXPECT_EQ(pane<LRadioButton>(1006).GetValue(), 1);
    EXPECT_TRUE(later.isChecked());
}

TEST_F(QtInputTest, CloseBoxSendsCloseCommand)
{
    openWindow();
    pass();
    // close() returning false means Qt refused the close. The window must still close through the
    // framework's Close command, after which the backend has no view for it.
    EXPECT_FALSE(view().close()) << "Qt closed the window by itself";
    pass();
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(backend->viewOf(*window), nullptr);
}

TEST_F(QtInputTest, KeysAndCloseBoxBelongToTheWindowTheyCameTo)
{
    openWindow();
    // A second window is opened and shown so that it becomes the front window.
    auto* front = dynamic_cast<RecordingWindow*>(LWindow::CreateWindow(128, application.get()));
    ASSERT_NE(front, nullptr);
    front->Show();
    pass();
    ASSERT_EQ(LWindow::FrontWindow(), front);

    // The Return goes to the first window's view, and the first window must record it even though
    // it is not in front.
    sendKey(view(), Qt::Key_Return, "\r", false); // to the window behind
    pass();
    EXPECT_EQ(window->keys.size(), 1u);
    EXPECT_TRUE(front->keys.empty());

    EXPECT_FALSE(view().close());
    pass();
    EXPECT_FALSE(window->IsOpen());
    EXPECT_TRUE(front->IsOpen());
}
