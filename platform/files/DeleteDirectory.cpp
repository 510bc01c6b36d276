// DeleteDirectory: a folder and everything in it, depth first, on the folder's
// own file system.
//
// The walk goes through descriptors opened relative to their parent without
// following links, so a symbolic link inside the tree is removed as a link and
// never leads the deletion into another folder. A folder on which another file
// system is mounted (a device, a tmpfs, a bind mount of a folder from
// anywhere) is left with everything under it, and so are the folders above it,
// which then cannot go: the deletion reports fBsyErr. Which items are folders
// comes from the listing's entry types; an item is asked itself only where the
// file system gives no type. The lock state lives in the metadata beside an
// item and does not stop the host from removing it, so locked items go like
// the others. Metadata goes with its item, and what no item is left for goes
// with the folder; what killed copies left (partial files, new folders built
// under private names) goes like an item, unseen by the watcher.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "files/FileActivity.h"
#include "files/copy/FolderBuild.h"
#include "files/host/HostErrors.h"
#include "files/host/ItemLocator.h"
#include "files/metadata/MacMetadata.h"
#include "files/metadata/PartialItems.h"
#include "files/host/MacNames.h"
#include "files/MoreFiles.h"

using namespace platform;

namespace {

// The mount an item lies on: the kernel's mount ID, or where the kernel
// gives none, its device. 0 when it cannot be learned.
UInt64 mountOf(int folder, const char* name)
{
    struct statx found {};
    int flags = AT_SYMLINK_NOFOLLOW | (*name ? 0 : AT_EMPTY_PATH);
    if (statx(folder, name, flags, STATX_MNT_ID, &found) != 0)
        return 0;
    if (found.stx_mask & STATX_MNT_ID)
        return found.stx_mnt_id;
    return (UInt64(found.stx_dev_major) << 32) | found.stx_dev_minor;
}

class TreeDeletion {
public:
    explicit TreeDeletion(UInt64 mount) : mount_(mount) {}

    // Deletes everything inside the open folder; the first error is kept
    // while the rest is still deleted.
    void deleteContents(int folder);
    OSErr result() const { return result_; }

private:
    void keep(OSErr err)
    {
        if (result_ == noErr)
            result_ = err;
    }
    // Deletes an item of the folder; false when it stays.
    bool deleteItem(int folder, const char* name, unsigned char type);

    UInt64 mount_;
    OSErr result_ = noErr;
};

void TreeDeletion::deleteContents(int folder)
{
    int listed = dup(folder);
    DIR* listing = listed >= 0 ? fdopendir(listed) : nullptr;
    if (!listing) {
        if (listed >= 0)
            close(listed);
        keep(macErrorOf(errno, HostOperation::remove));
        return;
    }
    std::vector<std::string> metadata;
    std::set<std::string> staying;
    while (dirent* entry = readdir(listing)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (isMetadataName(name) && !isPartialItemName(name))
            metadata.emplace_back(name);
        else if (!deleteItem(folder, name, entry->d_type))
            staying.insert(name);
    }
    closedir(listing);
    for (const std::string& name : metadata) {
        if (!staying.count(name.substr(2)) && unlinkat(folder, name.c_str(), 0) != 0)
            keep(macErrorOf(errno, HostOperation::remove));
    }
}

bool TreeDeletion::deleteItem(int folder, const char* name, unsigned char type)
{
    bool isFolder = type == DT_DIR;
    if (type == DT_UNKNOWN) {
        struct stat info {};
        if (fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            keep(macErrorOf(errno, HostOperation::remove));
            return false;
        }
        isFolder = S_ISDIR(info.st_mode);
    }
    if (isFolder) {
        int inner = openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner < 0) {
            keep(macErrorOf(errno, HostOperation::remove));
            return false;
        }
        bool sameMount = mountOf(inner, "") == mount_;
        if (sameMount)
            deleteContents(inner);
        close(inner);
        if (!sameMount) {
            keep(fBsyErr);
            return false;
        }
    }
    if (unlinkat(folder, name, isFolder ? AT_REMOVEDIR : 0) != 0) {
        keep(errno == EEXIST || errno == ENOTEMPTY ? OSErr(fBsyErr) : macErrorOf(errno, HostOperation::remove));
        return false;
    }
    if (fileActivityWatched() && !isPartialItemName(name))
        noteFileActivity(macNameOf(name));
    return true;
}

} // namespace

OSErr DeleteDirectory(SInt16 vRefNum, long dirID, ConstStr255Param name)
{
    FolderBuild::shared().publish();
    Item item;
    OSErr err = locateItem(vRefNum, dirID, name, &item);
    if (err != noErr)
        return err;
    if (!item.isFolder())
        return dirNFErr;
    if (item.parID == fsRtParID)
        return fBsyErr;
    int folder = openat(item.atFolder(), item.atName(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return macErrorOf(errno, HostOperation::remove);
    UInt64 mount = mountOf(folder, "");
    bool parentSameMount = item.folderHandle >= 0 ? mountOf(item.folderHandle, "") == mount
                                                   : mountOf(AT_FDCWD, parentPathOf(item.path).c_str()) == mount;
    if (!parentSameMount) {
        close(folder);
        return fBsyErr;
    }
    TreeDeletion deletion(mount);
    deletion.deleteContents(folder);
    close(folder);
    err = deletion.result();
    if (err == noErr && unlinkat(item.atFolder(), item.atName(), AT_REMOVEDIR) != 0)
        err = errno == EEXIST || errno == ENOTEMPTY ? OSErr(fBsyErr) : macErrorOf(errno, HostOperation::remove);
    if (err == noErr) {
        removeMetadata(item);
        noteFileActivity(item.macName);
    }
    return err;
}
