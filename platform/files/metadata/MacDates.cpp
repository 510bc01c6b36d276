/*
 * Converts between host times and Mac dates by shifting between the 1970 and 1904 epochs and
 * clamping to the unsigned 32-bit range, and reads and writes the host modification time in that
 * form.
 */
#include "files/metadata/MacDates.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace platform {

namespace {

constexpr SInt64 kSecondsFrom1904To1970 = 2082844800;
constexpr SInt64 kLatestMacDate = 0xFFFFFFFF;

} // namespace

UInt32 macDateOf(const struct timespec& hostTime)
{
    SInt64 seconds = SInt64(hostTime.tv_sec) + kSecondsFrom1904To1970;
    if (seconds < 0)
        return 0;
    // Host time 0 gives 2082844800. A date past 0xFFFFFFFF clamps to that value, and one before
    // 1904 gives 0.
    return UInt32(seconds > kLatestMacDate ? kLatestMacDate : seconds);
}

struct timespec hostTimeOf(UInt32 macDate)
{
    struct timespec hostTime {};
    hostTime.tv_sec = time_t(SInt64(macDate) - kSecondsFrom1904To1970);
    return hostTime;
}

UInt32 creationDateOf(const std::optional<struct timespec>& birth, const struct stat& info)
{
    UInt32 modified = modificationDateOf(info);
    return birth ? std::min(macDateOf(*birth), modified) : modified;
}

UInt32 modificationDateOf(const struct stat& info)
{
    return macDateOf(info.st_mtim);
}

int setModificationDate(int folder, const char* name, UInt32 macDate)
{
    // UTIME_OMIT leaves the access time as it is, so only the modification time changes.
    struct timespec times[2] = {{0, UTIME_OMIT}, hostTimeOf(macDate)};
    return utimensat(folder, name, times, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

} // namespace platform
