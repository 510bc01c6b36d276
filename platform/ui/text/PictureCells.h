#pragma once
// A picture (the logo) in a few cells of a terminal: each cell shows with a
// shade how dark the pixels drawn in it are on the whole; a cell whose
// pixels are mostly not drawn, or light, stays blank, as the window's
// background would show there.

#include <string>
#include <vector>

#include "ui/PanePixels.h"

namespace textui {

std::vector<std::wstring> pictureCells(const PanePixels& pixels, int rows, int columns);

} // namespace textui
