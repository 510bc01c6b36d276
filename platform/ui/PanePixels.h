#pragma once
// What a pane draws of its own (its DrawSelf, such as a picture), as the
// pixels of its frame: a backend shows them as it can.

#include <vector>

#include "core/MacTypes.h"

class LPane;

struct PanePixels {
    int width = 0;
    int height = 0;
    std::vector<RGBColor> colors; // row by row
    std::vector<bool> drawn;      // false where the pane left the ground showing

    // The pane's own drawing (not its subpanes') through a QuickDraw port of
    // its frame. A pixel the pane leaves alone is not drawn, so that what
    // lies beneath the pane (the window's background) shows there. Empty
    // when the frame is.
    static PanePixels of(LPane& pane);
};
