#pragma once
// Opening an item that must be a regular file, never following a symbolic
// link and never waiting: a named pipe, a socket or a device is refused with
// afpObjectTypeErr without being opened (and, should one take the item's
// place meanwhile, closed again at once). A regular file reads and writes
// alike with or without O_NONBLOCK, so the flag stays on the descriptor.

#include <sys/stat.h>

#include "core/MacTypes.h"
#include "files/host/ItemLocator.h"

namespace platform {

// flags: the access mode and any further open flags. status, where given,
// receives the status of the file opened.
OSErr openRegularFile(const Item& item, int flags, int* descriptor, struct stat* status = nullptr);

} // namespace platform
