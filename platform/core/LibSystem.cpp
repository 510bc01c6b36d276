/*
 * Turns paths on the emulated volume into host paths and appends text to files there.
 * hostPathOfVolumePath drops leading slashes and joins the rest to VolumeRoot's path, or to
 * Environment::rootPath when VolumeRoot has none; appendToVolumeFile opens through
 * VolumeRoot::open and writes only to a plain file with one name.
 */
#include "core/LibSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/Environment.h"
#include "core/VolumeRoot.h"

namespace platform {

std::string hostPathOfVolumePath(const char* volumePath)
{
    std::string relative = volumePath ? volumePath : "";
    // A null path becomes ""; "//System/x" becomes "System/x".
    while (!relative.empty() && relative.front() == '/')
        relative.erase(0, 1);
    std::string root = VolumeRoot::path();
    if (root.empty())
        return Environment::rootPath(relative);
    // With root "/" this gives "/System/x" rather than "//System/x".
    return root == "/" ? "/" + relative : root + "/" + relative;
}

namespace {

int writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        // Short writes resume at done, and EINTR retries; 0 means everything was written.
        ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += size_t(written);
    }
    return 0;
}

} // namespace

int appendToVolumeFile(const char* volumePath, const std::string& text, unsigned mode)
{
    // Reached from the volume's root, held open, without following a link;
    // O_NONBLOCK keeps a FIFO planted at the path from blocking the open.
    int fd = VolumeRoot::open(hostPathOfVolumePath(volumePath), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK, 0666);
    if (fd < 0)
        return errno;
    struct stat status {};
    int result = 0;
    if (::fstat(fd, &status) != 0)
        result = errno;
    else if (!S_ISREG(status.st_mode) || status.st_nlink != 1)
        result = EPERM;
    if (result == 0)
        result = writeAll(fd, text);
    // The mode is set after writing, on a new or existing file alike; fchmod is not reduced by the
    // umask.
    if (result == 0 && ::fchmod(fd, mode_t(mode)) != 0)
        result = errno;
    ::close(fd);
    return result;
}

} // namespace platform
