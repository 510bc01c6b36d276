#include "files/host/FolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "files/host/HostErrors.h"
#include "files/host/MacNames.h"

namespace platform {

namespace {

using Names = std::vector<std::string>;

// How long ago a folder must have changed for its change time to tell that
// it has not changed since: a change within the same tick of the file
// system's clock (two seconds on the coarsest) would leave the time as it was.
constexpr time_t kSettledSeconds = 2;

// A folder's items, and those of them that have metadata beside them.
struct Listing {
    Names names;
    std::set<std::string> withMetadata;
    // The folder's change time, looked at before it was read, where it
    // was already settled then.
    std::optional<struct timespec> settledChange;

    // Whether the folder, whose status is now, still holds what was read.
    bool current(const struct stat& now) const
    {
        return settledChange && now.st_nlink > 0 && now.st_ctim.tv_sec == settledChange->tv_sec &&
               now.st_ctim.tv_nsec == settledChange->tv_nsec;
    }
};

constexpr size_t kKeptListings = 64;

// The sorted names of the items in an open folder stream, which is closed:
// neither "." and ".." nor the metadata kept beside the items, which
// withMetadata receives. 0 or an errno.
int readNames(DIR* folder, Listing* listing)
{
    listing->names.clear();
    listing->withMetadata.clear();
    errno = 0;
    while (dirent* entry = readdir(folder)) {
        const char* name = entry->d_name;
        if (isMetadataName(name))
            listing->withMetadata.insert(name + 2);
        else if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
            listing->names.emplace_back(name);
    }
    int error = errno;
    closedir(folder);
    std::sort(listing->names.begin(), listing->names.end());
    return error;
}

std::map<std::pair<dev_t, ino_t>, Listing>& keptListings()
{
    static std::map<std::pair<dev_t, ino_t>, Listing> kept;
    return kept;
}

// Reads the folder name inside folder (never through a symbolic link), whose
// status was looked at just before. 0 or an errno.
int readListing(int folder, const char* name, const struct stat& status, Listing* listing)
{
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    listing->settledChange.reset();
    if (status.st_ctim.tv_sec + kSettledSeconds < now.tv_sec)
        listing->settledChange = status.st_ctim;
    int descriptor = openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    DIR* stream = fdopendir(descriptor);
    if (!stream) {
        int error = errno;
        close(descriptor);
        return error;
    }
    return readNames(stream, listing);
}

// The kept listing of the folder name inside folder, whose status is
// looked at now; read afresh where none is kept or the folder has changed
// since.
const Listing* listingOf(int folder, const char* name, const struct stat& status, int* error)
{
    auto& kept = keptListings();
    std::pair<dev_t, ino_t> key{status.st_dev, status.st_ino};
    auto found = kept.find(key);
    if (found != kept.end() && found->second.current(status))
        return &found->second;
    Listing listing;
    if ((*error = readListing(folder, name, status, &listing)) != 0)
        return nullptr;
    if (found == kept.end() && kept.size() >= kKeptListings)
        kept.clear();
    return &kept.insert_or_assign(key, std::move(listing)).first->second;
}

} // namespace

OSErr folderItemName(const OpenFolder& folder, SInt16 index, bool fresh, std::string* diskName, bool* hasMetadata)
{
    auto& kept = keptListings();
    auto found = kept.find({folder.device, folder.inode});
    const Listing* listing = found != kept.end() ? &found->second : nullptr;
    if (fresh || !listing) {
        struct stat status {};
        int error = 0;
        if (fstat(folder.handle, &status) != 0)
            return macErrorOf(errno);
        if (!(listing = listingOf(folder.handle, ".", status, &error)))
            return macErrorOf(error);
    }
    if (index < 1 || size_t(index) > listing->names.size())
        return fnfErr;
    *diskName = listing->names[size_t(index) - 1];
    *hasMetadata = listing->withMetadata.count(*diskName) > 0;
    return noErr;
}

std::vector<ListedItem> folderItemsAfter(const OpenFolder& folder, const std::string& diskName, size_t count)
{
    std::vector<ListedItem> items;
    auto& kept = keptListings();
    auto found = kept.find({folder.device, folder.inode});
    if (found == kept.end())
        return items;
    const Listing& listing = found->second;
    auto next = std::upper_bound(listing.names.begin(), listing.names.end(), diskName);
    for (; next != listing.names.end() && items.size() < count; ++next)
        items.push_back({*next, listing.withMetadata.count(*next) > 0});
    return items;
}

void forgetFolderListing(dev_t device, ino_t inode)
{
    keptListings().erase({device, inode});
}

UInt16 folderItemCount(int folder, const char* name, const struct stat& status)
{
    int error = 0;
    const Listing* listing = listingOf(folder, name, status, &error);
    if (!listing)
        return 0;
    return UInt16(std::min<size_t>(listing->names.size(), std::numeric_limits<UInt16>::max()));
}

} // namespace platform
