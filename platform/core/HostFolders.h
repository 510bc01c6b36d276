#pragma once
// Making folders of the host: each with mkdirat inside the folder above it,
// held open, so that the folder made lies where the walk went.

#include <sys/types.h>

#include <string>

namespace platform {

// Makes the folder at an absolute path and every missing folder above it,
// with the mode (less the umask). 0 when the folder is there, else an errno
// (ENOTDIR when a name on the way is no folder).
int makeFolders(const std::string& path, mode_t mode);

} // namespace platform
