// FSSpec records, creating and deleting items, and the platform's own
// entry points between host folders and directory IDs.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "core/VolumeRoot.h"
#include "files/host/Descriptor.h"
#include "files/FileActivity.h"
#include "files/Files.h"
#include "files/copy/FolderBuild.h"
#include "files/metadata/FinderInfo.h"
#include "files/host/HostErrors.h"
#include "files/host/ItemLocator.h"
#include "files/metadata/MacMetadata.h"
#include "files/host/MacNames.h"
#include "files/metadata/PartialItems.h"
#include "files/host/VolumeTable.h"

using namespace platform;

namespace {

constexpr size_t kSpecNameCapacity = sizeof(Str255);

// The item an FSSpec names: the name is resolved inside its parent.
OSErr locateSpec(const FSSpec* spec, Item* item)
{
    if (!spec)
        return paramErr;
    return locateItem(spec->vRefNum, spec->parID, spec->name, item);
}

// Gives a new item its first metadata, in place of any that an item of the
// same name left behind; the item is removed again if that fails.
OSErr startMetadata(const Item& item, const AppleDouble& metadata, int removeFlags)
{
    int hostError = writeMetadata(item, metadata);
    if (hostError == 0)
        return noErr;
    unlinkat(item.atFolder(), item.atName(), removeFlags);
    return macErrorOf(hostError, HostOperation::create);
}

// Removes the metadata and partial items left inside a folder that holds no
// item any more, so that the folder itself can go; false when an item, or a
// file of someone's own under a "._" name, is still there.
bool removeMetadataInside(const Item& folder)
{
    int descriptor = openat(folder.atFolder(), folder.atName(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* listing = descriptor >= 0 ? fdopendir(descriptor) : nullptr;
    if (!listing) {
        if (descriptor >= 0)
            close(descriptor);
        return false;
    }
    std::vector<std::string> metadata;
    bool onlyMetadata = true;
    while (dirent* entry = readdir(listing)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        onlyMetadata = onlyMetadata && (isMetadataFile(dirfd(listing), name) || isPartialItemName(name));
        metadata.push_back(std::move(name));
    }
    if (onlyMetadata) {
        for (const std::string& name : metadata) {
            if (isPartialItemName(name))
                removePartialItem(dirfd(listing), name);
            else
                unlinkat(dirfd(listing), name.c_str(), 0);
        }
    }
    closedir(listing);
    return onlyMetadata;
}

// Makes the missing folder item, in place of metadata an item of its name
// left behind.
OSErr createFolder(Item& item, long* createdDirID)
{
    if (mkdirat(item.atFolder(), item.atName(), 0777) != 0)
        return macErrorOf(errno, HostOperation::create);
    if (int hostError = readStatus(&item))
        return macErrorOf(hostError);
    if (OSErr metadataError = startMetadata(item, AppleDouble(), AT_REMOVEDIR))
        return metadataError;
    if (createdDirID)
        *createdDirID = folderIdOf(item);
    return noErr;
}

} // namespace

OSErr FSMakeFSSpec(SInt16 vRefNum, long dirID, ConstStr255Param fileName, FSSpec* spec)
{
    if (!spec)
        return paramErr;
    FolderBuild::shared().publish();
    Item item;
    OSErr err = locateItem(vRefNum, dirID, fileName, &item);
    if (err != noErr && err != fnfErr)
        return err;
    if (item.macName.size() >= kSpecNameCapacity)
        return bdNamErr;
    spec->vRefNum = item.vRefNum;
    spec->parID = item.parID;
    setPascalText(spec->name, item.macName, kSpecNameCapacity);
    return err;
}

OSErr FSpCreate(const FSSpec* spec, OSType creator, OSType fileType, SInt16)
{
    Item item;
    OSErr err = locateSpec(spec, &item);
    if (err == noErr)
        return dupFNErr;
    if (err != fnfErr)
        return err;
    int descriptor = openat(item.atFolder(), item.atName(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return macErrorOf(errno, HostOperation::create);
    close(descriptor);
    FInfo info{};
    FXInfo extended{};
    info.fdType = fileType;
    info.fdCreator = creator;
    AppleDouble metadata;
    metadata.setFinderInfo(encodeFileInfo(info, extended));
    return startMetadata(item, metadata, 0);
}

OSErr FSpDelete(const FSSpec* spec)
{
    if (!spec)
        return paramErr;
    return HDelete(spec->vRefNum, spec->parID, spec->name);
}

// Deletes a file, a symbolic link (never what it points to) or an empty folder.
OSErr HDelete(SInt16 vRefNum, long dirID, ConstStr255Param fileName)
{
    FolderBuild::shared().publish();
    Item item;
    OSErr err = locateItem(vRefNum, dirID, fileName, &item);
    if (err != noErr)
        return err;
    if (item.parID == fsRtParID)
        return fBsyErr;
    if (metadataSummaryOf(item).entries.locked())
        return fLckdErr;
    int flags = item.isFolder() ? AT_REMOVEDIR : 0;
    int error = unlinkat(item.atFolder(), item.atName(), flags) == 0 ? 0 : errno;
    bool notEmpty = error == ENOTEMPTY || error == EEXIST;
    if (notEmpty && removeMetadataInside(item))
        error = unlinkat(item.atFolder(), item.atName(), flags) == 0 ? 0 : errno;
    if (error != 0)
        return error == ENOTEMPTY || error == EEXIST ? OSErr(fBsyErr) : macErrorOf(error, HostOperation::remove);
    removeMetadata(item);
    noteFileActivity(item.macName);
    return noErr;
}

// A folder that a folder copy makes is built whole before it is put in
// place (see FolderBuild); any other is made at once.
OSErr DirCreate(SInt16 vRefNum, long parentDirID, ConstStr255Param directoryName, long* createdDirID)
{
    FolderBuild& build = FolderBuild::shared();
    bool copying = build.makes(vRefNum, parentDirID, pascalText(directoryName));
    if (!copying)
        build.publish();
    Item item;
    OSErr err = locateItem(vRefNum, parentDirID, directoryName, &item);
    if (err == noErr)
        err = dupFNErr;
    else if (err == fnfErr)
        err = copying ? build.make(item, createdDirID) : createFolder(item, createdDirID);
    if (err != noErr) {
        if (copying)
            build.publish();
        return err;
    }
    noteFileActivity(item.macName);
    return noErr;
}

OSErr FlushVol(ConstStringPtr, SInt16 vRefNum)
{
    const Volume* volume = VolumeTable::shared().volume(vRefNum);
    if (!volume || volume->root.empty())
        return nsvErr;
    // The volume is a host file system: all of it is written out, and a
    // failure to write any of it is reported. The startup volume is the
    // folder held open, whatever lies at its path now.
    Descriptor root(VolumeRoot::relativePath(volume->root)
                        ? VolumeRoot::open(volume->root, O_RDONLY | O_DIRECTORY)
                        : open(volume->root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.valid() || syncfs(root.get()) != 0)
        return macErrorOf(errno);
    return noErr;
}

namespace platform {

OSErr locateFolder(const std::string& hostPath, SInt16* vRefNum, long* dirID)
{
    FolderBuild::shared().publish();
    return VolumeTable::shared().locate(hostPath, vRefNum, dirID);
}

OSErr specOfHostFile(const std::string& hostPath, FSSpec* spec)
{
    size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos)
        return fnfErr;
    std::string name = hostPath.substr(slash + 1);
    if (name.empty() || name.size() >= sizeof spec->name)
        return bdNamErr;
    OSErr err = locateFolder(slash == 0 ? "/" : hostPath.substr(0, slash), &spec->vRefNum, &spec->parID);
    if (err != noErr)
        return err;
    setPascalText(spec->name, name, sizeof spec->name);
    return noErr;
}

std::string folderPath(SInt16 vRefNum, long dirID)
{
    FolderBuild::shared().publish();
    std::string path;
    return VolumeTable::shared().folderPath(vRefNum, dirID, &path) == noErr ? path : std::string();
}

} // namespace platform

namespace {

OSErr setLockState(SInt16 vRefNum, long dirID, ConstStr255Param fileName, bool locked)
{
    Item item;
    OSErr err = locateItem(vRefNum, dirID, fileName, &item);
    if (err != noErr)
        return err;
    if (item.isLink())
        return paramErr;
    int hostError = changeMetadata(item, [&](AppleDouble& metadata) { metadata.setLocked(locked); });
    return hostError ? macErrorOf(hostError) : OSErr(noErr);
}

} // namespace

OSErr HSetFLock(SInt16 vRefNum, long dirID, ConstStr255Param fileName)
{
    return setLockState(vRefNum, dirID, fileName, true);
}

OSErr HRstFLock(SInt16 vRefNum, long dirID, ConstStr255Param fileName)
{
    return setLockState(vRefNum, dirID, fileName, false);
}

OSErr FSpSetFLock(const FSSpec* spec)
{
    return spec ? HSetFLock(spec->vRefNum, spec->parID, spec->name) : OSErr(paramErr);
}

OSErr FSpRstFLock(const FSSpec* spec)
{
    return spec ? HRstFLock(spec->vRefNum, spec->parID, spec->name) : OSErr(paramErr);
}
