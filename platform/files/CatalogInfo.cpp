// Catalog information: PBGetCatInfoSync and PBSetCatInfoSync.

#include "files/Files.h"
#include "files/copy/FolderBuild.h"
#include "files/metadata/ItemAttributes.h"
#include "files/metadata/FinderInfo.h"
#include "files/host/FolderListing.h"
#include "files/host/ItemLocator.h"
#include "files/metadata/MacDates.h"
#include "files/metadata/MacMetadata.h"
#include "files/host/MacNames.h"
#include "files/metadata/RecentCatalogItem.h"
#include "files/host/VolumeTable.h"
#include "files/host/HostErrors.h"

#include <cerrno>
#include <cstring>
#include <utility>

using namespace platform;

namespace {

constexpr OSType kSymbolicLinkType = FOUR_CHAR('s', 'l', 'n', 'k');
constexpr OSType kSymbolicLinkCreator = FOUR_CHAR('r', 'h', 'a', 'p');

// The index-th item of the folder (vRefNum, dirID). Past the end of the kept
// listing the folder is listed afresh where it has changed; at a name of the
// listing that has gone since, it is read again whatever it seems.
OSErr locateIndexedItem(SInt16 vRefNum, long dirID, SInt16 index, Item* item)
{
    VolumeTable& table = VolumeTable::shared();
    OpenFolder folder;
    OSErr err = table.openFolder(vRefNum, dirID, &folder);
    if (err != noErr)
        return err;
    bool reread = false;
    for (bool fresh = index == 1;; fresh = true) {
        std::string diskName;
        bool hasMetadata = false;
        err = folderItemName(folder, index, fresh, &diskName, &hasMetadata);
        if (err == fnfErr && !fresh)
            continue;
        if (err != noErr)
            return table.stillExists(folder) ? err : OSErr(dirNFErr);
        int hostError = itemInFolder(folder, diskName, item);
        if (hostError == ENOENT && !reread) {
            forgetFolderListing(folder.device, folder.inode);
            reread = true;
            continue;
        }
        if (hostError == 0) {
            item->hasMetadata = hasMetadata;
            return noErr;
        }
        return table.stillExists(folder) ? macErrorOf(hostError) : OSErr(dirNFErr);
    }
}

void fillFileInfo(const Item& item, const MetadataSummary& metadata, CInfoPBRec* pb)
{
    decodeFileInfo(metadata.entries.finderInfo(), &pb->ioFlFndrInfo, &pb->ioFlXFndrInfo);
    if (item.isLink() && pb->ioFlFndrInfo.fdType == 0) {
        pb->ioFlFndrInfo.fdType = kSymbolicLinkType;
        pb->ioFlFndrInfo.fdCreator = kSymbolicLinkCreator;
    }
    pb->ioFlLgLen = SInt64(item.info.st_size);
    pb->ioFlRLgLen = metadata.resourceForkLength.value_or(0);
    pb->ioFlCrDat = creationDateOf(item, metadata.entries);
    pb->ioFlMdDat = modificationDateOf(item.info);
    pb->ioFlBkDat = metadata.entries.backupDate().value_or(0);
    pb->ioFlParID = item.parID;
    pb->ioDirID = item.parID;
}

void fillFolderInfo(const Item& item, const MetadataSummary& metadata, CInfoPBRec* pb)
{
    decodeFolderInfo(metadata.entries.finderInfo(), &pb->ioDrUsrWds, &pb->ioDrFndrInfo);
    pb->ioDrNmFls = folderItemCount(item.atFolder(), item.atName(), item.info);
    pb->ioDrDirID = folderIdOf(item);
    pb->ioDrParID = item.parID;
    pb->ioDrCrDat = creationDateOf(item, metadata.entries);
    pb->ioDrMdDat = modificationDateOf(item.info);
    pb->ioDrBkDat = metadata.entries.backupDate().value_or(0);
    pb->ioDirID = pb->ioDrDirID;
}

} // namespace

OSErr PBGetCatInfoSync(CInfoPBPtr pb)
{
    if (!pb)
        return paramErr;
    forgetCatalogItem();
    // A folder copy reads its sources by index; a look by name or at a
    // folder itself, or a listing that would show a folder it builds, comes
    // from outside it.
    FolderBuild& build = FolderBuild::shared();
    if (pb->ioFDirIndex <= 0 || build.shows(pb->ioVRefNum, pb->ioDirID))
        build.publish();
    Item item;
    OSErr err = noErr;
    if (pb->ioFDirIndex > 0)
        err = locateIndexedItem(pb->ioVRefNum, pb->ioDirID, pb->ioFDirIndex, &item);
    else if (pb->ioFDirIndex < 0)
        err = locateItem(pb->ioVRefNum, pb->ioDirID, std::string(), &item);
    else
        err = locateItem(pb->ioVRefNum, pb->ioDirID, pb->ioNamePtr, &item);
    pb->ioResult = err;
    if (err != noErr) {
        // A folder copy stops at a folder it cannot read, unless told to go on.
        if (err != fnfErr)
            build.publish();
        return err;
    }

    if (pb->ioFDirIndex != 0 && pb->ioNamePtr)
        setPascalText(pb->ioNamePtr, item.macName);
    MetadataSummary metadata = metadataSummaryOf(item);
    bool locked = metadata.entries.locked();
    pb->ioFlAttrib = UInt8((item.isFolder() ? kioFlAttribDirMask : 0) | (locked ? kioFlAttribLockedMask : 0));
    if (item.isFolder()) {
        fillFolderInfo(item, metadata, pb);
        if (pb->ioFDirIndex > 0)
            build.folderRead(item.macName);
    } else {
        fillFileInfo(item, metadata, pb);
        if (pb->ioFDirIndex > 0)
            rememberCatalogItem(std::move(item), std::move(metadata));
    }
    return noErr;
}

// Writes the Finder information and the dates of the item named by
// ioNamePtr in ioDirID: the modification date on the host, the creation and
// backup dates beside it where the host does not show them as they are.
OSErr PBSetCatInfoSync(CInfoPBPtr pb)
{
    if (!pb)
        return paramErr;
    Item item;
    OSErr err = locateItem(pb->ioVRefNum, pb->ioDirID, pb->ioNamePtr, &item);
    if (err == noErr) {
        bool folder = item.isFolder();
        CatalogDates dates = folder ? CatalogDates{pb->ioDrCrDat, pb->ioDrMdDat, pb->ioDrBkDat}
                                    : CatalogDates{pb->ioFlCrDat, pb->ioFlMdDat, pb->ioFlBkDat};
        std::string finderInfo = folder ? encodeFolderInfo(pb->ioDrUsrWds, pb->ioDrFndrInfo)
                                        : encodeFileInfo(pb->ioFlFndrInfo, pb->ioFlXFndrInfo);
        err = setCatalogInfo(item, finderInfo, dates);
    }
    pb->ioResult = err;
    return err;
}
