/*
 * Makes an absolute path one name at a time, each mkdirat and openat relative to an O_PATH
 * descriptor of the folder just reached, and returns an errno value instead of -1.
 */
#include "core/HostFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/Pieces.h"

namespace platform {

int makeFolders(const std::string& path, mode_t mode)
{
    if (path.empty() || path.front() != '/')
        return EINVAL;
    int folder = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return errno;
    int error = 0;
    for (const std::string& name : piecesOf(path, '/')) {
        // EEXIST is accepted so existing folders pass; when the existing name is a file, the
        // openat with O_DIRECTORY below fails with ENOTDIR.
        if (::mkdirat(folder, name.c_str(), mode) != 0 && errno != EEXIST) {
            error = errno;
            break;
        }
        int next = ::openat(folder, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        error = next < 0 ? errno : 0;
        ::close(folder);
        folder = next;
        if (error != 0)
            break;
    }
    if (folder >= 0)
        ::close(folder);
    return error;
}

} // namespace platform
