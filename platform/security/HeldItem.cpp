#include "security/HeldItem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {

namespace {

constexpr int openFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;

// The user who gave this program the administrator right through sudo or
// pkexec, as they tell it.
bool isInvokingUser(uid_t owner)
{
    for (const char* variable : {"SUDO_UID", "PKEXEC_UID"}) {
        const char* value = std::getenv(variable);
        if (value && *value && std::to_string(owner) == value)
            return true;
    }
    return false;
}

bool isTrusted(uid_t owner)
{
    return owner == ::geteuid() || owner == 0 || (::geteuid() == 0 && isInvokingUser(owner));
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
    handle = ::open("/", openFlags | O_DIRECTORY);
    struct stat status {};
    if (handle < 0 || ::fstat(handle, &status) != 0)
        return std::strerror(errno);

    size_t at = 0;
    while (at < path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos)
            end = path.size();
        std::string name = path.substr(at, end - at);
        at = end + 1;
        if (name.empty())
            continue;
        if (name == "." || name == "..")
            return "a name on the way climbs";
        if (!S_ISDIR(status.st_mode))
            return "a name on the way is not a folder";
        int next = ::openat(handle, name.c_str(), openFlags);
        ::close(handle);
        handle = next;
        if (handle < 0 || ::fstat(handle, &status) != 0)
            return std::strerror(errno);
        if (S_ISLNK(status.st_mode))
            return at >= path.size() ? "it is a symbolic link" : "a symbolic link lies on the way";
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
