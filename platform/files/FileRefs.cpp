// File references: items that exist, named by volume, parent folder and a
// name of up to 255 bytes, and their host paths and permissions.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/VolumeRoot.h"
#include "files/host/Descriptor.h"
#include "files/Files.h"
#include "files/copy/FolderBuild.h"
#include "files/host/HostErrors.h"
#include "files/host/ItemLocator.h"
#include "files/host/MacNames.h"
#include "files/host/VolumeTable.h"

using namespace platform;

namespace {

OSErr locateRef(const FSRef* ref, Item* item)
{
    if (!ref)
        return paramErr;
    return locateItem(ref->vRefNum, ref->parID, ref->name, item);
}

void fillRef(const Item& item, FSRef* ref)
{
    ref->vRefNum = item.vRefNum;
    ref->parID = item.parID;
    setPascalText(ref->name, item.macName);
}

} // namespace

OSErr FSpMakeFSRef(const FSSpec* spec, FSRef* ref)
{
    if (!spec || !ref)
        return paramErr;
    Item item;
    OSErr err = locateItem(spec->vRefNum, spec->parID, spec->name, &item);
    if (err != noErr)
        return err;
    fillRef(item, ref);
    return noErr;
}

// A host path (UTF-8). Its folders are made canonical; the last component
// is taken as it stands, so a symbolic link names the link itself.
OSErr FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory)
{
    if (!path || !ref)
        return paramErr;
    FolderBuild::shared().publish();
    std::string hostPath(reinterpret_cast<const char*>(path));
    while (hostPath.size() > 1 && hostPath.back() == '/')
        hostPath.pop_back();
    if (hostPath.empty())
        return fnfErr;
    std::string name = lastComponentOf(hostPath);
    std::string folder = hostPath.find('/') == std::string::npos ? "." : parentPathOf(hostPath);
    if (name.empty() || name == "." || name == "..") {
        char resolved[PATH_MAX];
        if (!realpath(hostPath.c_str(), resolved))
            return macErrorOf(errno);
        hostPath = resolved;
        name = lastComponentOf(hostPath);
        folder = parentPathOf(hostPath);
    }

    Item item;
    OSErr err = noErr;
    if (hostPath == "/" || name.empty()) {
        SInt16 vRefNum = 0;
        long dirID = 0;
        err = VolumeTable::shared().locate("/", &vRefNum, &dirID);
        if (err == noErr)
            err = locateItem(vRefNum, dirID, std::string(), &item);
    } else {
        SInt16 vRefNum = 0;
        long dirID = 0;
        err = VolumeTable::shared().locate(folder, &vRefNum, &dirID);
        if (err == noErr)
            err = locateItem(vRefNum, dirID, macNameOf(name), &item);
        if (err == dirNFErr)
            err = fnfErr;
    }
    if (err != noErr)
        return err;
    fillRef(item, ref);
    if (isDirectory)
        *isDirectory = item.isFolder();
    return noErr;
}

// The path where the item lies now, for programs that take a path: on the
// startup volume, below the volume's folder wherever it has been moved.
// Fails with paramErr when the path and its terminating NUL do not fit.
OSErr FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize)
{
    if (!path)
        return paramErr;
    Item item;
    OSErr err = locateRef(ref, &item);
    if (err != noErr)
        return err;
    std::string now = item.vRefNum == -1 ? VolumeRoot::pathNow(item.path) : item.path;
    if (now.size() + 1 > maxPathSize)
        return paramErr;
    std::memcpy(path, now.c_str(), now.size() + 1);
    return noErr;
}

// outName is not filled in: no caller asks for the item's Unicode name.
OSErr FSGetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* info, void*,
                       FSSpec* fsSpec, FSRef* parentRef)
{
    Item item;
    OSErr err = locateRef(ref, &item);
    if (err != noErr)
        return err;
    if (info) {
        if (whichInfo & kFSCatInfoNodeID)
            info->nodeID = item.isFolder() ? folderIdOf(item) : long(item.info.st_ino & 0x7FFFFFFF);
        info->parentDirID = item.parID;
        if (whichInfo & kFSCatInfoPermissions) {
            info->permissions = FSPermissionInfo{};
            info->permissions.userID = item.info.st_uid;
            info->permissions.groupID = item.info.st_gid;
            info->permissions.mode = UInt16(item.info.st_mode);
            info->permissions.userAccess = UInt8((item.info.st_mode & S_IRWXU) >> 6);
        }
    }
    if (fsSpec) {
        fsSpec->vRefNum = item.vRefNum;
        fsSpec->parID = item.parID;
        setPascalText(fsSpec->name, item.macName, sizeof fsSpec->name);
    }
    if (parentRef) {
        Item parent;
        if (item.parID == fsRtParID || locateItem(item.vRefNum, item.parID, std::string(), &parent) != noErr)
            return dirNFErr;
        fillRef(parent, parentRef);
    }
    return noErr;
}

// Permissions: the owner and group change only when they differ from the
// item's; the mode's permission bits are set on anything but a symbolic
// link, which has none of its own. Both are set through a descriptor of the
// item found, never by its path, which another program could point
// elsewhere in the meantime.
OSErr FSSetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* info)
{
    if (!info)
        return paramErr;
    Item item;
    OSErr err = locateRef(ref, &item);
    if (err != noErr || !(whichInfo & kFSCatInfoPermissions))
        return err;
    Descriptor held(openat(item.atFolder(), item.atName(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat now {};
    if (!held.valid() || fstat(held.get(), &now) != 0)
        return macErrorOf(errno, HostOperation::other);
    if (now.st_dev != item.info.st_dev || now.st_ino != item.info.st_ino)
        return fnfErr;
    const FSPermissionInfo& wanted = info->permissions;
    if ((wanted.userID != now.st_uid || wanted.groupID != now.st_gid) &&
        fchownat(held.get(), "", wanted.userID, wanted.groupID, AT_EMPTY_PATH) != 0)
        return macErrorOf(errno, HostOperation::other);
    // A descriptor opened for no access takes no fchmod; its entry in /proc
    // leads to the very item it holds.
    std::string self = "/proc/self/fd/" + std::to_string(held.get());
    if (!S_ISLNK(now.st_mode) && chmod(self.c_str(), mode_t(wanted.mode & 07777)) != 0)
        return macErrorOf(errno, HostOperation::other);
    return noErr;
}
