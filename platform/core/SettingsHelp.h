#pragma once
// The settings of the emulated machine as a person reads them in the
// program's --help: each PLATFORM_* variable, what it sets and its default.
// Environment reads them; a setting added or changed there is described here.

#include <cstddef>
#include <string>

namespace platform {

// One setting a line group: the name, then its meaning wrapped to width
// columns beside it.
std::string settingsHelp(std::size_t width = 79);

} // namespace platform
