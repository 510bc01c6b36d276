#include "files/copy/FolderBuild.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "files/copy/CopyAhead.h"
#include "files/host/FolderListing.h"
#include "files/host/HostErrors.h"
#include "files/host/MacNames.h"
#include "files/host/VolumeTable.h"
#include "files/metadata/PartialItems.h"

namespace platform {

namespace {

// 0 or an errno. Where the file system cannot be asked not to replace (some
// network file systems), the name was just seen free: a plain rename may
// replace only an empty folder made in between.
int renameWithoutReplacing(int folder, const std::string& from, const std::string& to)
{
    if (renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno == EINVAL && renameat(folder, from.c_str(), folder, to.c_str()) == 0)
        return 0;
    return errno;
}

} // namespace

FolderBuild& FolderBuild::shared()
{
    static FolderBuild build;
    return build;
}

void FolderBuild::sourceFolderNamed()
{
    expected_ = Expected::copyFolder;
    expectedAt_ = itemLookupCount();
}

void FolderBuild::folderRead(const std::string& macName)
{
    expected_ = Expected::subfolder;
    expectedName_ = macName;
    expectedAt_ = itemLookupCount();
}

bool FolderBuild::makes(SInt16 vRefNum, long parentDirID, const std::string& macName)
{
    bool walked = expectedAt_ == itemLookupCount() &&
                  (expected_ == Expected::copyFolder || (expected_ == Expected::subfolder && macName == expectedName_));
    expected_ = Expected::nothing;
    return walked || holds(vRefNum, parentDirID);
}

OSErr FolderBuild::make(Item& item, long* createdDirID)
{
    bool inside = holds(item.vRefNum, item.parID);
    if (!inside) {
        // A build the copy left unfinished is put in place before the next.
        publish();
        if (OSErr err = begin(item))
            return err;
    } else if (mkdirat(item.atFolder(), item.atName(), 0777) != 0) {
        return macErrorOf(errno, HostOperation::create);
    }
    if (int hostError = readStatus(&item)) {
        if (!inside) {
            removePartialItem(build_->parent.get(), build_->privateName);
            build_.reset();
        }
        return macErrorOf(hostError);
    }
    long id = folderIdOf(item);
    if (!inside)
        build_->topID = id;
    build_->folders.insert(id);
    if (createdDirID)
        *createdDirID = id;
    return noErr;
}

// Makes the private folder beside where the new one goes, after sweeping
// what ended copies left there; item becomes the private folder.
OSErr FolderBuild::begin(Item& item)
{
    OpenFolder parent;
    if (OSErr err = VolumeTable::shared().openFolder(item.vRefNum, item.parID, &parent))
        return err;
    sweepPartialItems(parent);
    Build build;
    build.parent.reset(fcntl(parent.handle, F_DUPFD_CLOEXEC, 0));
    if (!build.parent.valid())
        return macErrorOf(errno);
    build.privateName = partialItemName();
    if (mkdirat(parent.handle, build.privateName.c_str(), 0777) != 0)
        return macErrorOf(errno, HostOperation::create);
    build.vRefNum = parent.vRefNum;
    build.parentID = item.parID;
    build.parentDevice = parent.device;
    build.parentInode = parent.inode;
    build.parentPath = parent.path;
    build.finalName = item.diskName;
    item.folderHandle = parent.handle;
    item.diskName = build.privateName;
    item.path = childPathOf(parent.path, build.privateName);
    build_ = std::move(build);
    // A process that ends normally puts its build in place, as a copy that
    // stopped leaves what it copied.
    static bool publishedAtExit = std::atexit([] { shared().publish(); }) == 0;
    (void)publishedAtExit;
    return noErr;
}

bool FolderBuild::holds(SInt16 vRefNum, long dirID) const
{
    if (!build_ || !build_->folders.count(dirID))
        return false;
    const Volume* volume = VolumeTable::shared().volume(vRefNum);
    return volume && volume->vRefNum == build_->vRefNum;
}

bool FolderBuild::shows(SInt16 vRefNum, long dirID) const
{
    return build_ && (holds(vRefNum, dirID) || (dirID == build_->parentID && holds(vRefNum, build_->topID)));
}

OSErr FolderBuild::finished(SInt16 vRefNum, long dirID)
{
    return holds(vRefNum, dirID) && dirID == build_->topID ? publish() : OSErr(noErr);
}

OSErr FolderBuild::publish()
{
    if (!build_)
        return noErr;
    // What was copied ahead of the copy and not reached by it goes first.
    CopyAhead::shared().discard();
    Build build = std::move(*build_);
    build_.reset();
    return moveIntoPlace(build);
}

// The folder's metadata is moved into place first, so that the folder has
// it from its first moment under its name (metadata that an item of that
// name left behind is replaced; beside an existing item nothing is moved).
OSErr FolderBuild::moveIntoPlace(const Build& build)
{
    int parent = build.parent.get();
    std::string privateMetadata = metadataNameOf(build.privateName);
    std::string finalMetadata = metadataNameOf(build.finalName);
    int error = 0;
    bool withMetadata = false;
    struct stat taken {};
    if (fstatat(parent, build.finalName.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0) {
        error = EEXIST;
    } else {
        withMetadata = renameat(parent, privateMetadata.c_str(), parent, finalMetadata.c_str()) == 0;
        error = renameWithoutReplacing(parent, build.privateName, build.finalName);
    }
    forgetFolderListing(build.parentDevice, build.parentInode);
    if (error == 0) {
        VolumeTable::shared().moved(build.vRefNum, childPathOf(build.parentPath, build.privateName),
                                    childPathOf(build.parentPath, build.finalName));
        return noErr;
    }
    unlinkat(parent, (withMetadata ? finalMetadata : privateMetadata).c_str(), 0);
    removePartialItem(parent, build.privateName);
    return macErrorOf(error, HostOperation::create);
}

} // namespace platform
