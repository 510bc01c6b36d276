/*
 * Opens an item as a regular-file descriptor. The type is checked from the item's recorded status
 * before opening and with fstat afterwards.
 */
#include "files/host/RegularFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/host/HostErrors.h"

namespace platform {

OSErr openRegularFile(const Item& item, int flags, int* descriptor, struct stat* status)
{
    *descriptor = -1;
    if (item.exists && !item.isLink() && !S_ISREG(item.info.st_mode))
        return afpObjectTypeErr;
    int opened = -1;
    do {
        opened = openat(item.atFolder(), item.atName(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (opened < 0 && errno == EINTR);
    if (opened < 0)
        return macErrorOf(errno, HostOperation::open);
    struct stat info {};
    // fstat catches an item replaced between the status read and the open; that descriptor is
    // closed, not returned.
    if (fstat(opened, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(opened);
        return afpObjectTypeErr;
    }
    *descriptor = opened;
    if (status)
        *status = info;
    return noErr;
}

} // namespace platform
