#include "ui/PanePixels.h"

#include "ui/LPane.h"
#include "ui/QuickDraw.h"

namespace {

// The pane drawn into a port of its frame that starts out filled with
// `ground`.
GWorld drawOnto(LPane& pane, const Rect& frame, RGBColor ground)
{
    GWorld port;
    port.bounds = frame;
    port.pixels.assign(std::size_t(port.width()) * std::size_t(port.height()), ground);
    CGrafPtr previous = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&previous, &device);
    SetGWorld(&port, nullptr);
    pane.LPane::Draw(); // the pane's own drawing only, not its subpanes'
    SetGWorld(previous, device);
    return port;
}

bool same(const RGBColor& a, const RGBColor& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

} // namespace

PanePixels PanePixels::of(LPane& pane)
{
    Rect frame;
    pane.CalcLocalFrameRect(frame);
    PanePixels pixels;
    if (frame.right <= frame.left || frame.bottom <= frame.top)
        return pixels;
    pixels.width = frame.right - frame.left;
    pixels.height = frame.bottom - frame.top;
    // Drawn twice, on black and on white: a pixel that comes out the same on
    // both was drawn, one that differs is the ground showing through.
    GWorld onBlack = drawOnto(pane, frame, RGBColor{0, 0, 0});
    GWorld onWhite = drawOnto(pane, frame, RGBColor{0xFFFF, 0xFFFF, 0xFFFF});
    pixels.colors = onBlack.pixels;
    pixels.drawn.resize(pixels.colors.size());
    for (std::size_t at = 0; at < pixels.colors.size(); ++at)
        pixels.drawn[at] = same(onBlack.pixels[at], onWhite.pixels[at]);
    return pixels;
}
