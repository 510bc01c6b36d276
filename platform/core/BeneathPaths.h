#pragma once
// Reaching an item below a folder held open, from that folder alone: the
// names of a relative path are taken one by one, none may climb ("..") and
// no symbolic link is followed on the way, so the item reached lies inside
// the folder whatever has been put at its path or at the folder's own.
// openat2 does it in one call where the kernel has it (5.6 and later);
// elsewhere each folder on the way is opened in turn without following a
// link.

#include <sys/types.h>

#include <string>

namespace platform {

// Opens relative ("a/b/c"; "" the folder itself) below the open folder with
// the open flags (and mode, for O_CREAT). A symbolic link as the last name is
// opened itself where the flags hold O_PATH and O_NOFOLLOW, and fails with
// ELOOP otherwise; a link on the way fails with ELOOP, an item on the way
// that is no folder with ENOTDIR, a name that climbs with EXDEV. -1 with
// errno set on failure.
int openBeneath(int folder, const std::string& relative, int flags, mode_t mode = 0);
// The same, one folder after the other, as where openat2 is missing.
int openBeneathStepwise(int folder, const std::string& relative, int flags, mode_t mode = 0);

// The path the kernel gives for an open descriptor: where its item lies
// now, after any rename. "" when it has none (a deleted item, one outside
// this process's root).
std::string pathOfDescriptor(int descriptor);

} // namespace platform
