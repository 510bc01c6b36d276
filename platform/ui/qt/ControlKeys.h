#pragma once
// What the keys do to the controls of a window, beside the key-down event
// that every key also is for the window's HandleKeyPress. The focus stays
// on the window's default button (see WindowView): Space presses it; the
// arrow keys choose among the radio buttons the window shows, turning the
// one reached on; the arrows, Page Up, Page Down, Home and End scroll the
// text view it shows. Presses and turning on are the framework's clicks, so
// a disabled control stays as it is.

class QKeyEvent;

namespace qtui {

class WindowView;

void actOnControlKey(WindowView& view, const QKeyEvent& key);

} // namespace qtui
