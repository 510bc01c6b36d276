#include "process/VolumeRunLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/Environment.h"
#include "core/VolumeRoot.h"
#include "files/host/Descriptor.h"
#include "files/host/HostErrors.h"
#include "process/ProcessTable.h"

namespace platform {

namespace {

const char* const kLockName = "DSL Installer Lock";

// The descriptor of the lock while this process holds it.
int heldLock = -1;

// The folder name inside parent, made with mode when missing and reached
// without following a link; -1 (with errno) when that fails.
int openFolder(int parent, const char* name, mode_t mode)
{
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int folder = openat(parent, name, flags);
    if (folder < 0 && errno == ENOTDIR) {
        // A link in the folder's place is told as a link, not as a file.
        struct stat status {};
        if (fstatat(parent, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode))
            errno = ELOOP;
        return -1;
    }
    if (folder >= 0 || errno != ENOENT)
        return folder;
    bool made = mkdirat(parent, name, mode) == 0;
    if (!made && errno != EEXIST)
        return -1;
    folder = openat(parent, name, flags);
    if (folder >= 0 && made)
        fchmod(folder, mode);
    return folder;
}

// The volume's private/tmp folder; -1 (with errno) when it cannot be reached.
int openSharedTemporaryFolder()
{
    // The volume's folder held open, never its path again: a folder swapped
    // in at the path must not take the lock's folders.
    int root = VolumeRoot::handle();
    if (root < 0)
        return -1;
    Descriptor privateFolder(openFolder(root, "private", 0755));
    if (!privateFolder.valid())
        return -1;
    return openFolder(privateFolder.get(), "tmp", 01777);
}

// The lock file in folder, made when missing; -1 (with errno) when it cannot
// be opened or is no regular file.
int openLockFile(int folder)
{
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    Descriptor file;
    // Opened first without O_CREAT, which the kernel refuses for another
    // user's file in a shared folder even to root.
    for (int attempt = 0; attempt < 3 && !file.valid(); ++attempt) {
        file.reset(openat(folder, kLockName, flags));
        if (file.valid() || errno != ENOENT)
            break;
        file.reset(openat(folder, kLockName, flags | O_CREAT | O_EXCL, 0644));
        if (file.valid())
            fchmod(file.get(), 0644);
        else if (errno != EEXIST)
            break;
    }
    if (!file.valid())
        return -1;
    struct stat status {};
    if (fstat(file.get(), &status) != 0)
        return -1;
    if (!S_ISREG(status.st_mode)) {
        errno = EPERM;
        return -1;
    }
    return file.release();
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The process holding a flock on the file, from the kernel's table of locks:
// lines such as "1: FLOCK  ADVISORY  WRITE 1234 08:02:56789 0 EOF", where a
// waiting lock has "->" after the number. The device is matched when it can
// be: on some file systems (overlays) the table names another device than
// stat does.
int flockHolder(const struct stat& file)
{
    std::ifstream locks("/proc/locks");
    std::string line;
    int byInode = 0;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, where;
        if (!(fields >> number >> kind) || kind != "FLOCK" || !(fields >> mode >> access >> pid >> where))
            continue;
        unsigned deviceMajor = 0, deviceMinor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(where.c_str(), "%x:%x:%llu", &deviceMajor, &deviceMinor, &inode) != 3 ||
            inode != file.st_ino)
            continue;
        int holder = std::atoi(pid.c_str());
        if (deviceMajor == major(file.st_dev) && deviceMinor == minor(file.st_dev))
            return holder;
        byInode = holder;
    }
    return byInode;
}

} // namespace

OSErr VolumeRunLock::take(bool* taken)
{
    *taken = heldLock >= 0;
    if (*taken)
        return noErr;
    Descriptor folder(openSharedTemporaryFolder());
    if (!folder.valid())
        return macErrorOf(errno);
    Descriptor file(openLockFile(folder.get()));
    if (!file.valid())
        return macErrorOf(errno);
    if (flock(file.get(), LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? OSErr(noErr) : macErrorOf(errno);
    // Another file put under the name meanwhile would let another run lock
    // that one: the lock counts only on the file the name leads to.
    struct stat locked {}, named {};
    if (fstat(file.get(), &locked) != 0 || fstatat(folder.get(), kLockName, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameFile(locked, named))
        return noErr;
    heldLock = file.release();
    *taken = true;
    return noErr;
}

void VolumeRunLock::release()
{
    if (heldLock >= 0)
        close(heldLock);
    heldLock = -1;
}

VolumeRunLock::Holder VolumeRunLock::holder()
{
    Holder found;
    Descriptor folder(openSharedTemporaryFolder());
    struct stat file {};
    if (!folder.valid() || fstatat(folder.get(), kLockName, &file, AT_SYMLINK_NOFOLLOW) != 0)
        return found;
    found.pid = flockHolder(file);
    if (found.pid > 0)
        found.name = ProcessTable::nameOf(found.pid);
    return found;
}

std::chrono::milliseconds VolumeRunLock::patience()
{
    if (Environment::ui() != "headless")
        return std::chrono::milliseconds::max();
    return std::chrono::seconds(Environment::lockWait());
}

} // namespace platform
