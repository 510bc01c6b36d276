#include "core/BeneathPaths.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "core/Pieces.h"

namespace platform {

namespace {

// The names of a relative path, or nothing when one of them would climb or
// stand for its own folder (a lexical step that RESOLVE_BENEATH would have
// to judge).
bool namesOf(const std::string& relative, std::vector<std::string>* names)
{
    *names = piecesOf(relative, '/');
    for (const std::string& name : *names) {
        if (name == "." || name == "..")
            return false;
    }
    return true;
}

int failWith(int error)
{
    errno = error;
    return -1;
}

// A symbolic link opened itself with O_PATH where the caller did not ask
// for the link (no O_NOFOLLOW) is refused as openat2 refuses it.
int refuseUnaskedLink(int opened, int flags)
{
    struct stat status {};
    if (opened >= 0 && (flags & O_PATH) && !(flags & O_NOFOLLOW) && ::fstat(opened, &status) == 0 &&
        S_ISLNK(status.st_mode)) {
        ::close(opened);
        return failWith(ELOOP);
    }
    return opened;
}

} // namespace

int openBeneathStepwise(int folder, const std::string& relative, int flags, mode_t mode)
{
    std::vector<std::string> names;
    if (!namesOf(relative, &names))
        return failWith(EXDEV);
    if (names.empty())
        return ::openat(folder, ".", flags | O_CLOEXEC, mode);
    int at = folder;
    for (size_t i = 0; i + 1 < names.size(); ++i) {
        int next = ::openat(at, names[i].c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat status {};
        int error = next < 0 ? errno : ::fstat(next, &status) != 0 ? errno : 0;
        if (error == 0 && !S_ISDIR(status.st_mode))
            error = S_ISLNK(status.st_mode) ? ELOOP : ENOTDIR;
        if (at != folder)
            ::close(at);
        if (error != 0) {
            if (next >= 0)
                ::close(next);
            return failWith(error);
        }
        at = next;
    }
    int opened = ::openat(at, names.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    int error = errno;
    struct stat last {};
    if (opened < 0 && error == ENOTDIR && ::fstatat(at, names.back().c_str(), &last, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(last.st_mode))
        error = ELOOP; // a link asked to be a folder, as openat2 tells it
    if (at != folder)
        ::close(at);
    errno = error;
    return refuseUnaskedLink(opened, flags);
}

int openBeneath(int folder, const std::string& relative, int flags, mode_t mode)
{
    std::vector<std::string> names;
    if (!namesOf(relative, &names))
        return failWith(EXDEV);
    open_how how {};
    how.flags = static_cast<__u64>(unsigned(flags | O_CLOEXEC));
    how.mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    std::string path = ".";
    for (const std::string& name : names)
        path += "/" + name;
    for (int attempt = 0; attempt < 8; ++attempt) {
        long opened = ::syscall(SYS_openat2, folder, path.c_str(), &how, sizeof how);
        if (opened >= 0)
            return int(opened);
        if (errno == ENOSYS || errno == EPERM)
            break; // no openat2 here, or a seccomp filter that refuses it
        if (errno != EAGAIN && errno != EINTR)
            return -1;
    }
    return openBeneathStepwise(folder, relative, flags, mode);
}

std::string pathOfDescriptor(int descriptor)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    std::string path(4096, '\0');
    ssize_t length = ::readlink(link, path.data(), path.size());
    if (length <= 0 || size_t(length) >= path.size() || path[0] != '/')
        return "";
    path.resize(size_t(length));
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || status.st_nlink == 0)
        return "";
    return path;
}

} // namespace platform
