#pragma once
// Where windows and panes lie on the terminal's screen. The layouts give
// frames in pixels; the screen has cells. The wizard's window, the first one
// shown, fills the screen below its menu line (up to a size that keeps its
// lines short enough to read) with a border around it; every pixel frame is
// scaled by the same factors, so that other windows (the About box, the
// alert) keep their size beside it, and are centred.

#include "ui/LPane.h"

namespace textui {

// A rectangle of cells on the screen.
struct CellRect {
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;

    int bottom() const { return top + height; } // the row after the last
    int right() const { return left + width; }  // the column after the last
};

class CellGeometry {
public:
    static constexpr int kLargestColumns = 120;
    static constexpr int kLargestRows = 36;

    // A screen of rows and columns; `reference` is the size in pixels of the
    // window that fills it ({0, 0}: none, the scale of a terminal's font).
    CellGeometry(int rows, int columns, SDimension16 reference);

    // The box of a window of that size in pixels, its border included: its
    // inside is one cell in from each side.
    CellRect windowBox(SDimension16 size) const;
    // The cells of a frame in pixels given in a window's coordinates
    // (CalcLocalFrameRect), inside that window's box. At least one cell.
    CellRect paneCells(const CellRect& box, const Rect& frame) const;

private:
    int columns(int pixels) const;
    int rows(int pixels) const;

    int screenRows;
    int screenColumns;
    double columnsPerPixel;
    double rowsPerPixel;
};

} // namespace textui
