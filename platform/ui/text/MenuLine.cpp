/*
 * Keeps and draws the top bar's menu, a fixed two-item table whose items are enabled only as the
 * given commander says. show opens it on the first enabled item. onKey moves the choice, closes
 * the menu and hands back a chosen command. draw paints the bar and, while the menu is open, the
 * framed list. The choice is an index into the table, or -1 when no item is enabled.
 */
#include "ui/text/MenuLine.h"

#include <array>

#include "process/Processes.h"
#include "ui/LCommander.h"
#include "ui/text/CellText.h"
#include "ui/text/OwnTexts.h"

namespace textui {

namespace {

struct Item {
    CommandT command;
    const char* key;
    const char* english;
    const char* shortcut;
};

constexpr std::array<Item, 2> items = {{
    {cmd_About, "TEXT_MENU_ABOUT", "About\u2026", ""},
    {cmd_Quit, "TEXT_MENU_QUIT", "Quit", "Ctrl+Q"},
}};

bool enabled(const Item& item, LCommander* target)
{
    return target && target->IsCommandEnabled(item.command);
}

} // namespace

std::wstring applicationName()
{
    std::string path = platform::currentExecutablePath();
    // With no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name. An
    // empty name takes the fallback.
    std::string name = path.substr(path.rfind('/') + 1);
    return wide(name.empty() ? "Installer" : name);
}

void MenuLine::show(LCommander& target)
{
    open = true;
    chosen = -1;
    move(1, target);
}

void MenuLine::move(int step, LCommander& target)
{
    int count = int(items.size());
    for (int tried = 0; tried < count; ++tried) {
        // The double modulo keeps negative steps in range: with two items, 0 stepping -1 gives
        // ((-1 % 2) + 2) % 2 = 1. Each item is tried at most once, so the loop ends even when none
        // is enabled.
        chosen = ((chosen + step) % count + count) % count;
        if (enabled(items[std::size_t(chosen)], &target))
            return;
    }
    chosen = -1;
}

std::optional<CommandT> MenuLine::onKey(const Key& key, LCommander& target)
{
    switch (key.action) {
    case KeyAction::Up: move(-1, target); break;
    case KeyAction::Down: move(1, target); break;
    case KeyAction::Escape:
    case KeyAction::Interrupt:
    case KeyAction::Menu: open = false; break;
    case KeyAction::Return:
    case KeyAction::Enter:
    case KeyAction::Space:
        open = false;
        // The item is checked again here, because it may have been disabled since it was chosen.
        if (chosen >= 0 && enabled(items[std::size_t(chosen)], &target))
            return items[std::size_t(chosen)].command;
        break;
    default: break;
    }
    return std::nullopt;
}

void MenuLine::draw(Canvas& canvas, LCommander* target) const
{
    std::wstring title = L' ' + applicationName() + L' ';
    std::wstring hint = wide(ownText("TEXT_MENU_KEY", "F10 Menu")) + L' ';
    canvas.put(0, 0, std::wstring(std::size_t(canvas.columns()), L' '), Canvas::reverse);
    canvas.put(0, 1, title, open ? Canvas::bold : Canvas::reverse | Canvas::bold);
    canvas.put(0, canvas.columns() - cellWidth(hint), hint, Canvas::reverse);
    if (!open)
        return;
    int width = 0;
    for (const Item& item : items)
        width = std::max(width, cellWidth(wide(ownText(item.key, item.english))) + 3 + cellWidth(wide(item.shortcut)));
    CellRect box{1, 1, int(items.size()) + 2, width + 4};
    canvas.blank(box);
    canvas.frame(box);
    for (std::size_t at = 0; at < items.size(); ++at) {
        // The shortcut at the right edge of the item.
        std::wstring label = wide(ownText(items[at].key, items[at].english));
        std::wstring shortcut = wide(items[at].shortcut);
        std::wstring line = label + std::wstring(std::size_t(width - cellWidth(label) - cellWidth(shortcut)), L' ') + shortcut;
        unsigned style = !enabled(items[at], target) ? Canvas::dim : int(at) == chosen ? Canvas::reverse : Canvas::plain;
        canvas.put(box.top + 1 + int(at), box.left + 1, L' ' + line + L' ', style);
    }
}

} // namespace textui
