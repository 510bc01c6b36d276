// The smaller file-system utilities: item and volume lookups and the copying
// of Finder comments and attributes from one item to another.

#include "files/MoreFiles.h"

#include <sys/statvfs.h>

#include <cerrno>

#include "files/copy/FolderBuild.h"
#include "files/host/HostErrors.h"
#include "files/metadata/ItemAttributes.h"
#include "files/host/ItemLocator.h"
#include "files/metadata/MacDates.h"
#include "files/metadata/MacMetadata.h"
#include "files/host/MacNames.h"
#include "files/host/VolumeTable.h"

using namespace platform;

namespace {

// Two existing items, the source of something and where it goes.
OSErr locateBoth(SInt16 srcVRefNum, long srcDirID, ConstStr255Param srcName, SInt16 dstVRefNum, long dstDirID,
                 ConstStr255Param dstName, Item* source, Item* destination)
{
    OSErr err = locateItem(srcVRefNum, srcDirID, srcName, source);
    return err != noErr ? err : locateItem(dstVRefNum, dstDirID, dstName, destination);
}

} // namespace

OSErr GetDirectoryID(SInt16 vRefNum, long dirID, ConstStr255Param name, long* theDirID, Boolean* isDirectory)
{
    FolderBuild::shared().publish();
    Item item;
    OSErr err = locateItem(vRefNum, dirID, name, &item);
    if (err != noErr)
        return err;
    if (theDirID)
        *theDirID = item.isFolder() ? folderIdOf(item) : item.parID;
    if (isDirectory)
        *isDirectory = item.isFolder();
    return noErr;
}

// Full path names are not used to select a volume: vRefNum alone decides.
OSErr DetermineVRefNum(ConstStr255Param, SInt16 vRefNum, SInt16* realVRefNum)
{
    const Volume* volume = VolumeTable::shared().volume(vRefNum);
    if (!volume || volume->root.empty())
        return nsvErr;
    if (realVRefNum)
        *realVRefNum = volume->vRefNum;
    return noErr;
}

// A name longer than 31 bytes is cut to fit the Str31.
OSErr GetDirName(SInt16 vRefNum, long dirID, Str31 name)
{
    if (!name)
        return paramErr;
    Item item;
    OSErr err = locateItem(vRefNum, dirID, std::string(), &item);
    if (err != noErr)
        return err;
    setPascalText(name, item.macName, sizeof(Str31));
    FolderBuild::shared().sourceFolderNamed();
    return noErr;
}

// A file system that reports no size at all (ramfs) is bounded only by
// memory; it is reported with this much room.
constexpr UInt64 kUnboundedFreeBytes = UInt64(1) << 40;

OSErr XGetVolumeInfoNoName(ConstStr255Param, SInt16 vRefNum, UInt32* allocationBlockSize, UInt64* freeBytes)
{
    const Volume* volume = VolumeTable::shared().volume(vRefNum);
    if (!volume || volume->root.empty())
        return nsvErr;
    struct statvfs info {};
    if (statvfs(volume->root.c_str(), &info) != 0)
        return macErrorOf(errno);
    if (allocationBlockSize)
        *allocationBlockSize = UInt32(info.f_frsize);
    if (freeBytes)
        *freeBytes = info.f_blocks == 0 ? kUnboundedFreeBytes : UInt64(info.f_bavail) * UInt64(info.f_frsize);
    return noErr;
}

// fnfErr when the source has no comment; the destination is then untouched.
OSErr DTCopyComment(SInt16 srcVRefNum, long srcDirID, ConstStr255Param srcName, SInt16 dstVRefNum, long dstDirID,
                    ConstStr255Param dstName)
{
    Item source;
    Item destination;
    OSErr err = locateBoth(srcVRefNum, srcDirID, srcName, dstVRefNum, dstDirID, dstName, &source, &destination);
    if (err != noErr)
        return err;
    MetadataSummary summary = metadataSummaryOf(source);
    const std::string* comment = summary.entries.entry(AppleDouble::kComment);
    if (!comment || destination.isLink())
        return fnfErr;
    int hostError = changeMetadata(destination, [&](AppleDouble& metadata) { metadata.set(AppleDouble::kComment, *comment); });
    return hostError ? macErrorOf(hostError) : OSErr(noErr);
}

namespace {

OSErr copyAttributes(SInt16 srcVRefNum, long srcDirID, ConstStr255Param srcName, SInt16 dstVRefNum, long dstDirID,
                     ConstStr255Param dstName, Boolean copyLockBit)
{
    Item source;
    Item destination;
    OSErr err = locateBoth(srcVRefNum, srcDirID, srcName, dstVRefNum, dstDirID, dstName, &source, &destination);
    if (err != noErr)
        return err;
    MetadataSummary summary = metadataSummaryOf(source);
    const AppleDouble& metadata = summary.entries;
    CatalogDates dates{creationDateOf(source, metadata), modificationDateOf(source.info),
                       metadata.backupDate().value_or(0)};
    std::optional<bool> locked;
    if (copyLockBit)
        locked = metadata.locked();
    return setCatalogInfo(destination, metadata.finderInfo(), dates, locked);
}

} // namespace

// Finder information (an item without any gives its copy none), the dates,
// and with copyLockBit the lock state. A folder copy copies them last to a
// folder it has filled: a new folder it built whole is then put in place.
OSErr CopyFileMgrAttributes(SInt16 srcVRefNum, long srcDirID, ConstStr255Param srcName, SInt16 dstVRefNum,
                            long dstDirID, ConstStr255Param dstName, Boolean copyLockBit)
{
    OSErr err = copyAttributes(srcVRefNum, srcDirID, srcName, dstVRefNum, dstDirID, dstName, copyLockBit);
    FolderBuild& build = FolderBuild::shared();
    if (err != noErr) {
        build.publish();
        return err;
    }
    return dstName && dstName[0] ? OSErr(noErr) : build.finished(dstVRefNum, dstDirID);
}
