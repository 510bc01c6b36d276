#pragma once
// What the keys do to the controls of a window, beside the key-down event
// that every key also is for the window's HandleKeyPress: Tab and Shift+Tab
// move the focus through the buttons, radio buttons and the text view;
// arrows move the focus between the radio buttons of a group and turn the
// one reached on; Space presses the focused button or turns the focused
// radio button on; arrows, Page Up, Page Down, Home and End scroll the
// focused text view. Presses and turning on are the framework's clicks, so
// a disabled control stays unpressed.

class QKeyEvent;

namespace qtui {

class WindowView;

void actOnControlKey(WindowView& view, const QKeyEvent& key);

} // namespace qtui
