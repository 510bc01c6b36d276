// FileCopy: one file into a folder, with an optional room check first.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include "files/FileActivity.h"
#include "files/copy/CopyAhead.h"
#include "files/copy/FileCopier.h"
#include "files/copy/FolderBuild.h"
#include "files/host/ItemLocator.h"
#include "files/metadata/MacMetadata.h"
#include "files/host/MacNames.h"
#include "files/MoreFiles.h"
#include "files/metadata/RecentCatalogItem.h"
#include "files/host/VolumeTable.h"

using namespace platform;

namespace {

// The destination folder held open: dirID itself when no partial path is
// given, else the folder the path names.
OSErr destinationFolder(SInt16 vRefNum, long dirID, ConstStr255Param partialPath, OpenFolder* folder)
{
    if (!partialPath || partialPath[0] == 0)
        return VolumeTable::shared().openFolder(vRefNum, dirID, folder);
    Item found;
    OSErr err = locateItem(vRefNum, dirID, partialPath, &found);
    if (err == fnfErr || (err == noErr && !found.isFolder()))
        return dirNFErr;
    if (err != noErr)
        return err;
    return VolumeTable::shared().openFolder(found.vRefNum, folderIdOf(found), folder);
}

// Whether the destination's file system has room for both forks, counted in
// its own blocks. A file system that reports no size at all (ramfs) has no
// limit to check.
bool hasRoomFor(const OpenFolder& folder, SInt64 dataLength, SInt64 resourceLength)
{
    struct statvfs volume {};
    if (fstatvfs(folder.handle, &volume) != 0 || volume.f_frsize == 0 || volume.f_blocks == 0)
        return true;
    auto blocks = [&](SInt64 length) { return (UInt64(length) + volume.f_frsize - 1) / volume.f_frsize; };
    return blocks(dataLength) + blocks(resourceLength) <= UInt64(volume.f_bavail);
}

} // namespace

OSErr FileCopy(SInt16 srcVRefNum, long srcDirID, ConstStr255Param srcName, SInt16 dstVRefNum, long dstDirID,
               ConstStr255Param dstPathname, ConstStr255Param copyName, void* copyBufferPtr, long copyBufferSize,
               Boolean preflight)
{
    // A file that a catalog read by index has just given is taken as it gave
    // it; the copy looks at the opened file itself again.
    Item source;
    MetadataSummary metadata;
    bool walked = takeCatalogItem(srcVRefNum, srcDirID, pascalText(srcName), &source, &metadata);
    // A folder walk copies each file into one folder under its own name; the
    // files after it there are copied ahead, and a new folder it fills is
    // seen by no one else until it is whole.
    bool walkCopy = walked && !(copyName && copyName[0]) && !(dstPathname && dstPathname[0]);
    FolderBuild& build = FolderBuild::shared();
    if (!walkCopy)
        build.publish();
    // The walk may stop at a failure: nothing it has not reached is kept,
    // and what it has reached is in place before it hears of the failure.
    auto failed = [&](OSErr err) {
        if (walkCopy) {
            CopyAhead::shared().discard();
            build.publish();
        }
        return err;
    };
    if (!walked) {
        OSErr err = locateItem(srcVRefNum, srcDirID, srcName, &source);
        if (err != noErr)
            return err;
        if (source.isFolder())
            return fnfErr;
        metadata = metadataSummaryOf(source);
    }
    OpenFolder folder;
    OSErr err = destinationFolder(dstVRefNum, dstDirID, dstPathname, &folder);
    if (err != noErr)
        return failed(err);

    std::string name = copyName && copyName[0] ? pascalText(copyName) : source.macName;
    if (!isValidMacName(name))
        return failed(bdNamErr);
    noteFileActivity(name);
    std::string diskName = diskNameOf(name);
    // The copy is moved into place only if its name is free, so an existing
    // item is never replaced; it is looked for only when the copy fails, to
    // report it ahead of any other failure.
    bool unseen = walkCopy && build.holds(folder.vRefNum, folder.dirID);
    std::optional<OSErr> placed;
    OSErr result = noErr;
    if (preflight && !source.isLink() &&
        !hasRoomFor(folder, SInt64(source.info.st_size), metadata.resourceForkLength.value_or(0))) {
        result = dskFulErr;
    } else if (walkCopy && (placed = CopyAhead::shared().place(source, metadata, folder, diskName, unseen))) {
        result = *placed;
    } else {
        FileCopier copier(source, metadata, folder, diskName, unseen, static_cast<char*>(copyBufferPtr),
                          copyBufferSize > 0 ? size_t(copyBufferSize) : 0);
        result = copier.copy();
        // Copies made ahead take room of their own: with them gone, the
        // disk may have room for this one.
        if (result == dskFulErr && walkCopy && CopyAhead::shared().discard())
            result = copier.copy();
    }
    if (result == noErr)
        return result;
    failed(result);
    if (result == dupFNErr)
        return result;
    struct stat existing {};
    if (fstatat(folder.handle, diskName.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0)
        return dupFNErr;
    return VolumeTable::shared().stillExists(folder) ? result : OSErr(dirNFErr);
}
