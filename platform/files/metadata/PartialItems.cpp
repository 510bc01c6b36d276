#include "files/metadata/PartialItems.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "files/metadata/MacMetadata.h"

namespace platform {

namespace {

constexpr std::string_view kPrefix = "._._partial.";

// Whether the process that named a partial item has ended. A process id
// reused since by another process keeps its leftovers until that one ends.
bool leftByEndedProcess(const std::string& diskName)
{
    std::string_view rest = std::string_view(diskName).substr(kPrefix.size());
    pid_t owner = 0;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), owner);
    if (error != std::errc() || end == rest.data() || owner <= 0)
        return false;
    if (owner == getpid())
        return true;
    return kill(owner, 0) != 0 && errno == ESRCH;
}

int removeItem(int folder, const std::string& name, dev_t device);

// Removes everything inside the open folder that lies on the device, never
// following a link; 0 or the first errno.
int removeContents(int folder, dev_t device)
{
    int listed = dup(folder);
    DIR* listing = listed >= 0 ? fdopendir(listed) : nullptr;
    if (!listing) {
        if (listed >= 0)
            close(listed);
        return errno;
    }
    int error = 0;
    while (dirent* entry = readdir(listing)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        int removed = removeItem(folder, name, device);
        if (error == 0)
            error = removed;
    }
    closedir(listing);
    return error;
}

// Removes a file, or a folder with everything in it that lies on the device
// (one on another device stays, with its folders above it).
int removeItem(int folder, const std::string& name, dev_t device)
{
    if (unlinkat(folder, name.c_str(), 0) == 0)
        return 0;
    if (errno != EISDIR && errno != EPERM)
        return errno;
    int inner = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat status {};
    if (inner < 0 || fstat(inner, &status) != 0 || status.st_dev != device) {
        int error = inner < 0 ? errno : EXDEV;
        if (inner >= 0)
            close(inner);
        return error;
    }
    int error = removeContents(inner, device);
    close(inner);
    if (error == 0 && unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0)
        error = errno;
    return error;
}

} // namespace

int createUnnamedFile(const OpenFolder& folder)
{
    static std::set<dev_t> without;
    static bool procMounted = access("/proc/self/fd", X_OK) == 0;
    if (!procMounted || without.count(folder.device))
        return -1;
    int file = openat(folder.handle, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (file < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
        without.insert(folder.device);
    return file;
}

// Linking a descriptor itself needs CAP_DAC_READ_SEARCH, which root has;
// without it the kernel answers ENOENT, and the file is linked through its
// entry in /proc instead.
int linkUnnamedFile(int file, const OpenFolder& folder, const std::string& diskName)
{
    static bool byDescriptor = true;
    if (byDescriptor) {
        int linked = linkat(file, "", folder.handle, diskName.c_str(), AT_EMPTY_PATH);
        if (linked == 0 || errno != ENOENT)
            return linked;
    }
    char path[48];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", file);
    int linked = linkat(AT_FDCWD, path, folder.handle, diskName.c_str(), AT_SYMLINK_FOLLOW);
    if (linked == 0)
        byDescriptor = false;
    return linked;
}

std::string partialItemName()
{
    static unsigned long counter = 0;
    return std::string(kPrefix) + std::to_string(getpid()) + "." + std::to_string(++counter);
}

bool isPartialItemName(const std::string& diskName)
{
    return diskName.compare(0, kPrefix.size(), kPrefix) == 0;
}

int removePartialItem(int folder, const std::string& diskName)
{
    struct stat status {};
    if (fstat(folder, &status) != 0)
        return errno;
    return removeItem(folder, diskName, status.st_dev);
}

// This process's own partial items are its failed copies' that could not be
// removed then; none is being written while a copy starts.
void sweepPartialItems(const OpenFolder& folder)
{
    // A folder made anew where another was gets a new ID, and may get its
    // inode; a child process sweeps for itself.
    static std::set<std::tuple<SInt16, long, dev_t, ino_t>> swept;
    static bool forgetsInChild = pthread_atfork(nullptr, nullptr, [] { swept.clear(); }) == 0;
    (void)forgetsInChild;
    if (!swept.insert({folder.vRefNum, folder.dirID, folder.device, folder.inode}).second)
        return;
    int listed = openat(folder.handle, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = listed >= 0 ? fdopendir(listed) : nullptr;
    if (!listing) {
        if (listed >= 0)
            close(listed);
        return;
    }
    std::set<std::string> items;
    std::vector<std::string> metadata;
    std::vector<std::string> leftovers;
    while (dirent* entry = readdir(listing)) {
        std::string name = entry->d_name;
        if (isPartialItemName(name)) {
            if (leftByEndedProcess(name))
                leftovers.push_back(std::move(name));
        } else if (name.compare(0, 2, "._") == 0) {
            metadata.push_back(std::move(name));
        } else {
            items.insert(std::move(name));
        }
    }
    closedir(listing);
    for (const std::string& name : metadata) {
        if (!items.count(name.substr(2)) && isMetadataFile(folder.handle, name))
            leftovers.push_back(name);
    }
    for (const std::string& name : leftovers)
        removeItem(folder.handle, name, folder.device);
}

} // namespace platform
