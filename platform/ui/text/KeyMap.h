#pragma once
// The keys of a terminal as the text wizard reads them, and the key-down
// event each gives the wizard, as a Mac keyboard would (Return 13, Enter 3,
// Tab 9, Escape 27, the arrows 28 to 31, a character its Mac OS Roman
// code). Ctrl-C stands in for the Mac's Command-period, which cancels where
// Escape does: it gives the wizard Escape. Ctrl-Q is the Quit command and
// F10 opens the menu, as in text-mode programs; neither is a key of the
// wizard's.

#include <optional>

#include "ui/Events.h"
#include "ui/text/Terminal.h"

namespace textui {

enum class KeyAction {
    None, Return, Enter, Tab, BackTab, Escape, Interrupt, Quit, Space,
    Up, Down, Left, Right, PageUp, PageDown, Home, End, Menu, Resize, Character,
};

struct Key {
    KeyAction action = KeyAction::None;
    wchar_t character = 0; // for Character
};

Key keyOf(const TerminalKey& key);
// The key-down event the wizard receives for the key; nothing for a key
// that is no key of the wizard's.
std::optional<EventRecord> keyDownEvent(const Key& key);

} // namespace textui
