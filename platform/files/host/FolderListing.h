#pragma once
// The items of a host folder in index order (by name, byte for byte, as the
// Mac's catalog orders them), without the metadata kept beside them. Index 1
// asks for a fresh listing; later indices reuse it, so reading a folder item
// by item costs one listing, not one per item. The caller asks for a fresh
// listing when the kept one falls behind the folder: at a name that has gone,
// or past its end, where items added meanwhile would show. A fresh listing
// is read again only where the folder's change time differs from the one it
// had, settled, when the kept listing was read, so that a tree walked twice
// (its room counted, then copied) is read once.

#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/MacTypes.h"
#include "files/host/VolumeTable.h"

namespace platform {

// The disk name of the index-th item (1 upward) and whether the listing
// showed metadata beside it; fnfErr after the last.
OSErr folderItemName(const OpenFolder& folder, SInt16 index, bool fresh, std::string* diskName, bool* hasMetadata);
struct ListedItem {
    std::string diskName;
    bool hasMetadata = false;
};
// At most count items that follow diskName in the folder's kept listing,
// without reading the folder again; none where no listing of it is kept.
std::vector<ListedItem> folderItemsAfter(const OpenFolder& folder, const std::string& diskName, size_t count);

// Drops the kept listing of a folder, after metadata was written or removed
// there, so that the next reading by index sees it.
void forgetFolderListing(dev_t device, ino_t inode);
// The number of items in the folder name inside folder (AT_FDCWD: a path),
// whose status was just looked at; 0 when it cannot be read.
UInt16 folderItemCount(int folder, const char* name, const struct stat& status);

} // namespace platform
