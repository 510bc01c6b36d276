#include "install/InstallDirectory.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/Options.h"
#include "files/Folders.h"
#include "files/MoreFiles.h"
#include "install/DirectoryCopy.h"
#include "log/ModuleLoggers.h"
#include "system/UtilsOsx.h"
#include "text/TextPieces.h"

MODULE_LOGGERS("Install")

namespace {

constexpr size_t kMaxNameLength = 255;

// The volume selectors tried in turn when looking for a system folder.
constexpr SInt16 kFolderDomains[] = {kOnAppropriateDisk, kLocalDomain, kOnSystemDisk};

bool isTolerated(const String& name)
{
    return name == ".DS_Store" || name == "CVS";
}

// A name the File Manager keeps for the metadata beside items: an item of
// the payload so named is no metadata, but cannot be copied under its name.
bool isRefusedName(const String& name)
{
    return std::strncmp(name, "._", 2) == 0;
}

// The path of an item (name in dirID, or the folder dirID itself) for a
// message. An item whose name the File Manager refuses has no path of its
// own: its folder's path and its name stand for it.
String pathForMessage(short vRefNum, long dirID, const String& name)
{
    String path = getPath(vRefNum, dirID, name);
    if (!path.isEmpty())
        return path;
    String itemName = name;
    if (name.isEmpty()) {
        Str255 folderName{};
        CInfoPBRec folder{};
        folder.ioNamePtr = folderName;
        folder.ioVRefNum = vRefNum;
        folder.ioDirID = dirID;
        folder.ioFDirIndex = -1;
        if (PBGetCatInfoSync(&folder) != noErr)
            return path;
        itemName = String(folderName);
        dirID = folder.ioDrParID;
    }
    path = getPath(vRefNum, dirID, nullptr);
    path += "/";
    path += itemName;
    return path;
}

bool tooLong(const char* name)
{
    return name && std::strlen(name) > kMaxNameLength;
}

// The length-prefixed form of name, or null for a null name.
ConstStr255Param prefixedOrNull(const char* name, String& holder)
{
    return name ? holder.getPascalStr() : nullptr;
}

bool reportCopyFailure(OSErr error)
{
    Options.failed = true;
    Options.errorText.format("Can't copy directory (%d)", error);
    ErrorLogger.log("Can't copy directory (%d)", error);
    return true;
}

// The directory ID of the folder name of dirID (dirID itself for a null
// name). True when there is no such folder.
bool findFolder(short vRefNum, long dirID, const char* name, long* folderID)
{
    if (tooLong(name))
        return true;
    String folderName(name);
    Boolean isDirectory = false;
    return GetDirectoryID(vRefNum, dirID, prefixedOrNull(name, folderName), folderID, &isDirectory) != noErr ||
           !isDirectory;
}

} // namespace

bool installDirectory(short srcVRefNum, long srcDirID, const char* srcName, short dstVRefNum, long dstDirID,
                      const char* copyName)
{
    TraceLogger.log("InstallDirectory %s", srcName ? srcName : "");
    // A longer name would be cut to 255 bytes and could name another folder.
    if (tooLong(copyName))
        return reportCopyFailure(bdNamErr);
    if (tooLong(srcName)) {
        OSErr error = findFolderOfPath(srcVRefNum, srcDirID, srcName, &srcDirID);
        if (error != noErr)
            return reportCopyFailure(error);
        srcName = nullptr;
    }

    String source(srcName);
    String copy(copyName);
    OSErr error = DirectoryCopy(srcVRefNum, srcDirID, prefixedOrNull(srcName, source), dstVRefNum, dstDirID, nullptr,
                                prefixedOrNull(copyName, copy), nullptr, 0, true, dirCopyErrCallback);
    if (error != noErr)
        return reportCopyFailure(error);
    return false;
}

Boolean dirCopyErrCallback(OSErr error, SInt16, SInt16 srcVRefNum, long srcDirID, ConstStr255Param srcName,
                           SInt16 dstVRefNum, long dstDirID, ConstStr255Param dstName)
{
    String sourceName(srcName);
    String destinationName(dstName);
    String sourcePath = pathForMessage(srcVRefNum, srcDirID, sourceName);
    String destinationPath = pathForMessage(dstVRefNum, dstDirID, destinationName);
    const char* format = "Warning: Can't copy %s to %s (%d)";
    if (isTolerated(sourceName)) {
        TraceLogger.log(format, static_cast<const char*>(sourcePath), static_cast<const char*>(destinationPath),
                        error);
        return false;
    }
    // Whoever made the bundle put such an item into it by hand; it is left
    // out, and said so whatever the log level.
    if (error == bdNamErr && (isRefusedName(sourceName) || isRefusedName(destinationName))) {
        ErrorLogger.log(format, static_cast<const char*>(sourcePath), static_cast<const char*>(destinationPath),
                        error);
        return false;
    }
    ErrorLogger.log(format, static_cast<const char*>(sourcePath), static_cast<const char*>(destinationPath), error);
    return true;
}

void getFilenamesInDir(std::vector<String>& names, short vRefNum, long dirID, const char* name)
{
    long folderID = 0;
    if (findFolder(vRefNum, dirID, name, &folderID))
        return;

    Str255 itemName;
    CInfoPBRec pb{};
    for (int index = 1; index <= INT16_MAX; ++index) {
        pb.ioNamePtr = itemName;
        pb.ioVRefNum = vRefNum;
        pb.ioDirID = folderID;
        pb.ioFDirIndex = SInt16(index);
        if (PBGetCatInfoSync(&pb) != noErr)
            return;
        names.push_back(String(itemName));
    }
}

OSErr findFolderOfPath(short vRefNum, long dirID, const char* path, long* folderID)
{
    std::vector<std::string> names{path ? path : ""};
    if (tooLong(path)) {
        // Only a path of names inside the folder is followed: one that climbs
        // or names a volume would take more than a walk down.
        if (path[0] != ':' || std::strstr(path, "::"))
            return bdNamErr;
        names = splitAtRuns(path, ':');
    }
    for (const std::string& step : names) {
        if (tooLong(step.c_str()))
            return bdNamErr;
        String name(step.c_str());
        Boolean isDirectory = false;
        OSErr error = GetDirectoryID(vRefNum, dirID, name.getPascalStr(), &dirID, &isDirectory);
        if (error != noErr)
            return error;
        if (!isDirectory)
            return dirNFErr;
    }
    *folderID = dirID;
    return noErr;
}

long countItemsInDir(short vRefNum, long dirID, const char* name)
{
    long folderID = 0;
    if (findFolder(vRefNum, dirID, name, &folderID))
        return 0;
    return long(CountDirectoryItems(vRefNum, folderID));
}

namespace {

// The system folder of folderType in the first volume selector that has it;
// the Folder Manager's error of the last one tried otherwise.
OSErr lookUpSystemFolder(short* vRefNum, long* dirID, unsigned long folderType)
{
    OSErr error = noErr;
    for (SInt16 domain : kFolderDomains) {
        error = FindFolder(domain, OSType(folderType), kDontCreateFolder, vRefNum, dirID);
        if (error == noErr)
            return noErr;
    }
    return error;
}

} // namespace

bool findSystemFolder(short* vRefNum, long* dirID, unsigned long folderType)
{
    return lookUpSystemFolder(vRefNum, dirID, folderType) != noErr;
}

bool getSystemFolder(short* vRefNum, long* dirID, unsigned long folderType)
{
    OSErr error = lookUpSystemFolder(vRefNum, dirID, folderType);
    if (error == noErr)
        return false;
    Options.failed = true;
    Options.errorText.format("Can't find destination folder (%d)", error);
    char typeText[5] = {char(folderType >> 24), char(folderType >> 16), char(folderType >> 8), char(folderType), 0};
    ErrorLogger.log("Can't find destination folder %s", typeText);
    return true;
}
