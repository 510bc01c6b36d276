/*
 * Turns pixel frames into cells using two factors fixed at construction. Each factor is the
 * reference window's inside (the screen capped at 120 by 36 cells, less the menu line and the
 * border) divided by that window's size in pixels. Windows and panes are then placed by scaling
 * and rounding.
 */
#include "ui/text/CellGeometry.h"

#include <algorithm>
#include <cmath>

namespace textui {

namespace {

constexpr int menuLine = 1;
constexpr int border = 1;
// A terminal's cell is about this many pixels wide and high: the scale when
// no window gives one.
constexpr double pixelsPerColumn = 8;
constexpr double pixelsPerRow = 16;

} // namespace

CellGeometry::CellGeometry(int rows, int columns, SDimension16 reference)
    : screenRows(rows), screenColumns(columns)
{
    int insideColumns = std::min(columns, kLargestColumns) - 2 * border;
    int insideRows = std::min(rows - menuLine, kLargestRows) - 2 * border;
    // For example, 80 columns and a reference 480 pixels wide give 78 / 480, about 0.16 columns
    // per pixel. Without a reference, the factor is 1 / 8.
    columnsPerPixel = reference.width > 0 ? insideColumns / double(reference.width) : 1 / pixelsPerColumn;
    rowsPerPixel = reference.height > 0 ? insideRows / double(reference.height) : 1 / pixelsPerRow;
}

int CellGeometry::columns(int pixels) const
{
    return int(std::lround(pixels * columnsPerPixel));
}

int CellGeometry::rows(int pixels) const
{
    return int(std::lround(pixels * rowsPerPixel));
}

CellRect CellGeometry::windowBox(SDimension16 size) const
{
    CellRect box;
    // The box is clamped to the screen and centred, with its top always below the menu line.
    box.width = std::min(columns(size.width) + 2 * border, screenColumns);
    box.height = std::min(rows(size.height) + 2 * border, screenRows - menuLine);
    box.left = (screenColumns - box.width) / 2;
    box.top = menuLine + (screenRows - menuLine - box.height) / 2;
    return box;
}

CellRect CellGeometry::paneCells(const CellRect& box, const Rect& frame) const
{
    CellRect cells;
    cells.left = box.left + border + columns(frame.left);
    cells.top = box.top + border + rows(frame.top);
    // Width and height come from the rounded edges rather than from the rounded size, so
    // neighbouring panes meet without gaps or overlaps.
    cells.width = std::max(1, columns(frame.right) - columns(frame.left));
    cells.height = std::max(1, rows(frame.bottom) - rows(frame.top));
    return cells;
}

} // namespace textui
