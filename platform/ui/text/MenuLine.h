#pragma once
// The top line of the screen: the application menu, as the Mac shows it for
// every window of a program, with About… (command 1) and Quit (command 3,
// Ctrl-Q), and on its right the key that opens it (F10). The items are the
// framework's commands: each is enabled as the commander chain of the front
// window says, and a chosen item is handed on as that command.

#include <optional>
#include <string>

#include "ui/Events.h"
#include "ui/text/Canvas.h"
#include "ui/text/KeyMap.h"

class LCommander;

namespace textui {

class MenuLine {
public:
    bool isOpen() const { return open; }
    // Opens the menu with its first enabled item chosen.
    void show(LCommander& target);
    void hide() { open = false; }
    // A key while the menu is open: the arrows move, Return, Enter and Space
    // take the item (the menu closes and its command is given back), Escape
    // and F10 close it.
    std::optional<CommandT> onKey(const Key& key, LCommander& target);

    void draw(Canvas& canvas, LCommander* target) const;

private:
    void move(int step, LCommander& target);

    bool open = false;
    int chosen = 0;
};

// The program's name, from its executable: the menu's title.
std::wstring applicationName();

} // namespace textui
