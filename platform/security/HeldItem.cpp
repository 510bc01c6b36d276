#include "security/HeldItem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/HandedFiles.h"
#include "core/Pieces.h"
#include "core/VolumeRoot.h"

namespace platform {

namespace {

constexpr int openFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;

// The user this program runs as, the administrator, and the person who
// asked for this program to be started with the right.
bool isTrusted(uid_t owner)
{
    return owner == ::geteuid() || owner == 0 || owner == HandedFiles::person();
}

// A folder on the way that others may change could have its names swapped
// under the walk: only one whose sticky bit keeps others' hands off the
// names they do not own will do.
bool isSafeWay(const struct stat& folder)
{
    return isTrusted(folder.st_uid) && (!(folder.st_mode & S_IWOTH) || (folder.st_mode & S_ISVTX));
}

} // namespace

HeldItem::HeldItem(const std::string& path)
{
    reason = open(path);
    if (!reason.empty() && handle >= 0) {
        ::close(handle);
        handle = -1;
    }
}

HeldItem::~HeldItem()
{
    if (handle >= 0)
        ::close(handle);
}

std::string HeldItem::open(const std::string& path)
{
    if (path.empty() || path.front() != '/')
        return "it is not an absolute path";
    // An item of the volume is reached from the volume's root folder, held
    // open since the run began, under its name then or the kernel's name now:
    // whatever has been put at the volume's path since, or above it.
    std::optional<std::string> inVolume = VolumeRoot::relativePath(path);
    if (!inVolume) {
        if (std::string named = VolumeRoot::pathNamed(path); !named.empty())
            inVolume = VolumeRoot::relativePath(named);
    }
    int root = inVolume ? VolumeRoot::handle() : -1;
    handle = root >= 0 ? ::openat(root, ".", openFlags | O_DIRECTORY) : ::open("/", openFlags | O_DIRECTORY);
    struct stat status {};
    if (handle < 0 || ::fstat(handle, &status) != 0)
        return std::strerror(errno);

    std::vector<std::string> names = piecesOf(root >= 0 ? *inVolume : path, '/');
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        if (name == "." || name == "..")
            return "a name on the way climbs";
        if (!S_ISDIR(status.st_mode))
            return "a name on the way is not a folder";
        if (!isSafeWay(status))
            return "a folder on the way may be changed by another user";
        int next = ::openat(handle, name.c_str(), openFlags);
        ::close(handle);
        handle = next;
        if (handle < 0 || ::fstat(handle, &status) != 0)
            return std::strerror(errno);
        if (S_ISLNK(status.st_mode))
            return i + 1 == names.size() ? "it is a symbolic link" : "a symbolic link lies on the way";
    }

    folder = S_ISDIR(status.st_mode);
    if (!folder && !S_ISREG(status.st_mode))
        return "it is neither a file nor a folder";
    // A copy this program made has one link; a second one may be another
    // user's link to a file that is not theirs.
    if (!folder && status.st_nlink > 1)
        return "it is a file with more than one link";
    if (!isTrusted(status.st_uid))
        return "it belongs to another user";
    return "";
}

} // namespace platform
