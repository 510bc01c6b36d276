/*
 * Turns what a pane has drawn into an ARGB image of the pane's size, with pixels the pane did not
 * draw left transparent; a pane of zero or negative size gives a null image.
 */
#include "ui/qt/PaneImage.h"

#include "ui/PanePixels.h"

namespace qtui {

QImage drawnImage(LPane& pane)
{
    PanePixels pixels = PanePixels::of(pane);
    if (pixels.width <= 0 || pixels.height <= 0)
        return {};
    QImage image(pixels.width, pixels.height, QImage::Format_ARGB32);
    for (int v = 0; v < pixels.height; ++v) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(v));
        for (int h = 0; h < pixels.width; ++h) {
            // The pixel arrays are row-major: index = row * width + column.
            std::size_t at = std::size_t(v) * std::size_t(pixels.width) + std::size_t(h);
            const RGBColor& color = pixels.colors[at];
            // 16-bit colour channels keep their high byte: 0xFFFF becomes 255 and 0x8000 becomes
            // 128.
            row[h] = pixels.drawn[at] ? qRgb(color.red >> 8, color.green >> 8, color.blue >> 8) : qRgba(0, 0, 0, 0);
        }
    }
    return image;
}

} // namespace qtui
