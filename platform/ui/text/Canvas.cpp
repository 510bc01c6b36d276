/*
 * Draws on ncurses' standard screen, measured once from LINES and COLS when the Canvas is made.
 * Every drawing call ends in put, which cuts the text to the screen and to an optional room.
 * Nothing drawn appears until show refreshes the screen.
 */
#include "ui/text/Canvas.h"

#include <curses.h>

#include <algorithm>
#include <cwchar>

#include "ui/text/CellText.h"

namespace textui {

namespace {

// Each Style bit adds its curses attribute, so styles combine, for example reverse | bold.
attr_t attributes(unsigned style)
{
    attr_t shown = A_NORMAL;
    if (style & Canvas::bold)
        shown |= A_BOLD;
    if (style & Canvas::reverse)
        shown |= A_REVERSE;
    if (style & Canvas::dim)
        shown |= A_DIM;
    if (style & Canvas::underline)
        shown |= A_UNDERLINE;
    return shown;
}

} // namespace

Canvas::Canvas() : height(LINES), width(COLS) {}

void Canvas::clear()
{
    werase(stdscr);
}

void Canvas::put(int row, int column, const std::wstring& text, unsigned style, int room)
{
    // A row off the screen, or a column at or past the right edge, draws nothing.
    if (row < 0 || row >= height || column >= width)
        return;
    std::wstring shown = text;
    // A negative column drops that many characters from the front; characters are counted, not
    // cells.
    if (column < 0) {
        shown.erase(0, std::size_t(std::min<int>(-column, int(shown.size()))));
        column = 0;
    }
    int fits = width - column;
    if (room >= 0)
        fits = std::min(fits, room);
    // cutEnd ends the text in an ellipsis when it needs more cells than fit.
    shown = cutEnd(shown, fits);
    if (shown.empty())
        return;
    wattrset(stdscr, attributes(style));
    mvwaddnwstr(stdscr, row, column, shown.c_str(), int(shown.size()));
    // The attributes are reset so that later curses output does not inherit the style.
    wattrset(stdscr, A_NORMAL);
}

void Canvas::blank(const CellRect& area, unsigned style)
{
    for (int row = area.top; row < area.bottom(); ++row)
        put(row, area.left, std::wstring(std::size_t(std::max(0, area.width)), L' '), style, area.width);
}

void Canvas::frame(const CellRect& area, const std::wstring& title, unsigned style)
{
    // A box narrower or lower than two cells has no room for its corners, so nothing is drawn.
    if (area.width < 2 || area.height < 2)
        return;
    std::wstring line(std::size_t(area.width - 2), L'\u2500');
    put(area.top, area.left, L'\u250C' + line + L'\u2510', style);
    put(area.bottom() - 1, area.left, L'\u2514' + line + L'\u2518', style);
    for (int row = area.top + 1; row < area.bottom() - 1; ++row) {
        put(row, area.left, L"\u2502", style);
        put(row, area.right() - 1, L"\u2502", style);
    }
    if (title.empty())
        return;
    // The title is padded with blanks and cut to width - 4, leaving a corner and a line cell on
    // each side. It is centred by cells and drawn bold.
    std::wstring shown = cutEnd(L' ' + title + L' ', area.width - 4);
    put(area.top, area.left + (area.width - cellWidth(shown)) / 2, shown, style | bold);
}

void Canvas::show()
{
    wrefresh(stdscr);
}

} // namespace textui
