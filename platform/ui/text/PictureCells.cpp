/*
 * Cuts a picture's pixel area into rows × columns rectangles in proportion and turns each
 * rectangle into one character. The character depends on how much of the rectangle is drawn and
 * how light its drawn pixels are on average.
 */
#include "ui/text/PictureCells.h"

#include <algorithm>

namespace textui {

namespace {

// How much of a cell must be drawn to show, and how light a drawn cell may
// be before it counts as background.
constexpr double leastCover = 0.3;
constexpr double lightest = 0.85;

double lightness(const RGBColor& color)
{
    // Uses Rec. 709 luma weights over 16-bit channels, so 0 is black and 1 is white.
    return (0.2126 * color.red + 0.7152 * color.green + 0.0722 * color.blue) / 0xFFFF;
}

wchar_t shade(double darkness)
{
    if (darkness > 0.75)
        return L'\u2588'; // full block
    if (darkness > 0.5)
        return L'\u2593';
    if (darkness > 0.3)
        return L'\u2592';
    return L'\u2591';
}

wchar_t cellOf(const PanePixels& pixels, int top, int bottom, int left, int right)
{
    int drawn = 0;
    int all = 0;
    double light = 0;
    for (int v = top; v < bottom; ++v) {
        for (int h = left; h < right; ++h) {
            std::size_t at = std::size_t(v) * std::size_t(pixels.width) + std::size_t(h);
            ++all;
            if (!pixels.drawn[at])
                continue;
            ++drawn;
            light += lightness(pixels.colors[at]);
        }
    }
    // Of 10 pixels, 2 drawn leave a blank. 4 drawn with a mean lightness of 0.4 give a darkness of
    // 0.6, the second darkest shade.
    if (all == 0 || drawn < leastCover * all)
        return L' ';
    double mean = light / drawn;
    return mean > lightest ? L' ' : shade(1 - mean);
}

} // namespace

std::vector<std::wstring> pictureCells(const PanePixels& pixels, int rows, int columns)
{
    std::vector<std::wstring> lines;
    if (pixels.width <= 0 || pixels.height <= 0 || rows <= 0 || columns <= 0)
        return lines;
    for (int row = 0; row < rows; ++row) {
        std::wstring line;
        int top = row * pixels.height / rows;
        // The max keeps each band at least one pixel tall when the picture has fewer pixels than
        // cells. A height of 10 over 4 rows gives bands 0–2, 2–5, 5–7 and 7–10.
        int bottom = std::max(top + 1, (row + 1) * pixels.height / rows);
        for (int column = 0; column < columns; ++column) {
            int left = column * pixels.width / columns;
            int right = std::max(left + 1, (column + 1) * pixels.width / columns);
            line += cellOf(pixels, top, std::min(bottom, pixels.height), left, std::min(right, pixels.width));
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace textui
