#pragma once
// The startup volume's root folder, held open, and the items below it
// reached from that folder alone.
//
// A process started with the administrator right works on the very folder
// the person's process started with, handed over open (HandedFiles
// "volume"); it never looks at the path again. Any other process opens the
// folder that PLATFORM_ROOT names (or the default volume) when first asked,
// and again only when the setting changes. Whatever is done at the path
// afterwards (the folder, one above it or one inside it swapped for a
// symbolic link), an item below the root is reached from the held folder
// one name at a time without following a link (openBeneath).

#include <sys/types.h>

#include <optional>
#include <string>

namespace platform {

class VolumeRoot {
public:
    // A descriptor of the root folder, owned here (O_PATH, or the folder
    // handed over open); -1 (errno set) when the folder cannot be opened.
    static int handle();
    // The root's host path as it was when the folder was opened, "/" for the
    // host's own root; "" when it cannot be opened.
    static std::string path();
    // The names below the root of a host path that lies inside the volume
    // as path() gives it ("" for the root itself); nothing for another.
    static std::optional<std::string> relativePath(const std::string& hostPath);
    // Opens a host path inside the volume from the held root, without
    // following a link (openBeneath); -1 with errno set, EXDEV for a path
    // outside the volume.
    static int open(const std::string& hostPath, int flags, mode_t mode = 0);
    // The path() form of a folder's path as the kernel gives it now: the
    // root may have been renamed or moved since it was opened, which moves
    // every item inside it along. "" for an item outside the volume.
    static std::string pathNamed(const std::string& kernelPath);
    // The other way: where a path inside the volume lies now, below the
    // root's present path; any other path as it is.
    static std::string pathNow(const std::string& hostPath);
};

} // namespace platform
