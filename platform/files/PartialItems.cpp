#include "files/PartialItems.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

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

} // namespace

std::string partialItemName()
{
    static unsigned long counter = 0;
    return std::string(kPrefix) + std::to_string(getpid()) + "." + std::to_string(++counter);
}

bool isPartialItemName(const std::string& diskName)
{
    return diskName.compare(0, kPrefix.size(), kPrefix) == 0;
}

// This process's own partial items are its failed copies' that could not be
// removed then; none is being written while a copy starts.
void sweepPartialItems(const OpenFolder& folder)
{
    // A folder made anew where another was gets a new ID, and may get its inode.
    static std::set<std::tuple<pid_t, SInt16, long, dev_t, ino_t>> swept;
    if (!swept.insert({getpid(), folder.vRefNum, folder.dirID, folder.device, folder.inode}).second)
        return;
    int listed = openat(folder.handle, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = listed >= 0 ? fdopendir(listed) : nullptr;
    if (!listing) {
        if (listed >= 0)
            close(listed);
        return;
    }
    std::vector<std::string> leftovers;
    while (dirent* entry = readdir(listing)) {
        std::string name = entry->d_name;
        if (isPartialItemName(name) && leftByEndedProcess(name))
            leftovers.push_back(std::move(name));
    }
    closedir(listing);
    for (const std::string& name : leftovers)
        unlinkat(folder.handle, name.c_str(), 0);
}

} // namespace platform
