#pragma once
// Drawing on the terminal's screen (ncurses' standard screen): texts,
// blank areas and boxes, each cut at the screen's edges.

#include <string>

#include "ui/text/CellGeometry.h"

namespace textui {

class Canvas {
public:
    enum Style : unsigned { plain = 0, bold = 1, reverse = 2, dim = 4, underline = 8 };

    Canvas();

    int rows() const { return height; }
    int columns() const { return width; }

    void clear();
    // The text from (row, column), at most `room` cells of it (-1: to the
    // screen's edge).
    void put(int row, int column, const std::wstring& text, unsigned style = plain, int room = -1);
    void blank(const CellRect& area, unsigned style = plain);
    // A box line around the area's edge with the title centred in its top.
    void frame(const CellRect& area, const std::wstring& title = {}, unsigned style = plain);
    // Shows what was drawn.
    void show();

private:
    int height;
    int width;
};

} // namespace textui
