#include "files/FolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "files/HostErrors.h"
#include "files/MacMetadata.h"

namespace platform {

namespace {

using Names = std::vector<std::string>;

// A folder's items, and those of them that have metadata beside them.
struct Listing {
    Names names;
    std::set<std::string> withMetadata;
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

// The names in the folder name inside folder, never through a symbolic link.
int listFolder(int folder, const char* name, Listing* names)
{
    int descriptor = openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    DIR* stream = fdopendir(descriptor);
    if (!stream) {
        int error = errno;
        close(descriptor);
        return error;
    }
    return readNames(stream, names);
}

} // namespace

OSErr folderItemName(const OpenFolder& folder, SInt16 index, bool fresh, std::string* diskName, bool* hasMetadata)
{
    auto& kept = keptListings();
    std::pair<dev_t, ino_t> key{folder.device, folder.inode};
    auto found = kept.find(key);
    if (fresh || found == kept.end()) {
        Listing listing;
        if (int error = listFolder(folder.handle, ".", &listing))
            return macErrorOf(error);
        if (found == kept.end() && kept.size() >= kKeptListings)
            kept.clear();
        found = kept.insert_or_assign(key, std::move(listing)).first;
    }
    const Listing& listing = found->second;
    if (index < 1 || size_t(index) > listing.names.size())
        return fnfErr;
    *diskName = listing.names[size_t(index) - 1];
    *hasMetadata = listing.withMetadata.count(*diskName) > 0;
    return noErr;
}

void forgetFolderListing(dev_t device, ino_t inode)
{
    keptListings().erase({device, inode});
}

UInt16 folderItemCount(int folder, const char* name)
{
    Listing listing;
    if (listFolder(folder, name, &listing) != 0)
        return 0;
    return UInt16(std::min<size_t>(listing.names.size(), std::numeric_limits<UInt16>::max()));
}

} // namespace platform
