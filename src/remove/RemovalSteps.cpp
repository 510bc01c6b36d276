#include "remove/RemovalSteps.h"

#include <cstring>
#include <vector>

#include "app/Options.h"
#include "files/Files.h"
#include "files/Folders.h"
#include "files/MoreFiles.h"
#include "install/InstallDirectory.h"
#include "log/ModuleLoggers.h"
#include "system/SystemInfo.h"
#include "text/IniLookup.h"
#include "text/PlainName.h"
#include "text/String.h"

MODULE_LOGGERS("Install")

namespace {

constexpr unsigned short kFirstSystem9 = 0x0900;

String readSystemInfo(const char* key)
{
    return getIniString(key, "SystemInfo", "", "Installer.ini");
}

// A name of an item directly inside its folder, and nothing that could reach
// another item.
bool isEntryName(const char* entry)
{
    if (isPlainName(entry))
        return true;
    ErrorLogger.log("Skipping %s: not a name inside its folder", entry);
    return false;
}

using FolderTypeChooser = OSType (*)();

// How a step deletes its items: HDelete takes a file or an empty folder;
// DeleteDirectory a folder with everything in it.
enum class Deletion { fileOrEmptyFolder, folderTree };
using DeletionChooser = Deletion (*)();

OSErr deleteItem(Deletion deletion, short vRefNum, long dirID, String& name)
{
    return deletion == Deletion::folderTree ? DeleteDirectory(vRefNum, dirID, name.getPascalStr())
                                            : HDelete(vRefNum, dirID, name.getPascalStr());
}

// Whether an item that the deletion left, with error, is one that this way
// of deleting never takes: for HDelete a locked item or a folder with items
// in it, for DeleteDirectory anything but a folder. The removal passes over
// such an item; one that stays for another reason is a failure.
bool isLeftByDesign(Deletion deletion, OSErr error, short vRefNum, long dirID, String& name)
{
    CInfoPBRec item{};
    item.ioNamePtr = name.getPascalStr();
    item.ioVRefNum = vRefNum;
    item.ioDirID = dirID;
    if (PBGetCatInfoSync(&item) != noErr)
        return false;
    bool isFolder = item.ioFlAttrib & kioFlAttribDirMask;
    if (deletion == Deletion::folderTree)
        return !isFolder;
    return error == fLckdErr || (isFolder && item.ioDrNmFls > 0);
}

// Deletes the item name inside the folder. An item that stays for another
// reason than the way of deleting fails the removal, naming it; one that
// was never there, or that this way of deleting leaves, is no failure.
void removeItem(short vRefNum, long dirID, String& name, Deletion deletion)
{
    OSErr error = deleteItem(deletion, vRefNum, dirID, name);
    FSSpec left;
    if (error == noErr || FSMakeFSSpec(vRefNum, dirID, name.getPascalStr(), &left) != noErr)
        return;
    if (isLeftByDesign(deletion, error, vRefNum, dirID, name)) {
        TraceLogger.log("Passing over %s (%d)", static_cast<const char*>(name), error);
        return;
    }
    Options.failed = true;
    Options.errorText.format("Can't remove %s (%d)", static_cast<const char*>(name), error);
    ErrorLogger.log("%s", static_cast<const char*>(Options.errorText));
}

// Deletes each entry of the list under key inside the folder of the type the
// chooser names, looked up anew for every entry.
void removeListed(const char* key, FolderTypeChooser folderType, DeletionChooser deletion)
{
    std::vector<String> entries;
    getStrTokens(entries, readSystemInfo(key));
    for (String& entry : entries) {
        if (entry.isEmpty() || !isEntryName(entry))
            continue;
        short vRefNum;
        long dirID;
        if (getSystemFolder(&vRefNum, &dirID, folderType()))
            continue;
        removeItem(vRefNum, dirID, entry, deletion());
    }
}

// The entries of the list under key that name an item.
std::vector<String> listed(const char* key)
{
    std::vector<String> entries;
    getStrTokens(entries, readSystemInfo(key));
    std::erase_if(entries, [](const String& entry) { return !isPlainName(entry); });
    return entries;
}

// The items of the tree name (itself included) inside the system folder of
// type; 0 when the folder or the item is not there.
long countTree(OSType folderType, const char* name)
{
    short vRefNum;
    long dirID;
    if (findSystemFolder(&vRefNum, &dirID, folderType))
        return 0;
    String path = String(":") + name;
    FSSpec spec;
    if (FSMakeFSSpec(vRefNum, dirID, path.getPascalStr(), &spec) != noErr)
        return 0;
    return 1 + countItemsInDir(vRefNum, dirID, name);
}

Deletion driverDeletion()
{
    return isOsx() ? Deletion::folderTree : Deletion::fileOrEmptyFolder;
}

Deletion fileDeletion()
{
    return Deletion::fileOrEmptyFolder;
}

} // namespace

void removeAppsDir()
{
    TraceLogger.log("Removing apps dir");
    short vRefNum;
    long dirID;
    if (getSystemFolder(&vRefNum, &dirID, kApplicationsFolderType))
        return;
    String programFolder = readSystemInfo("ProgramFilesDir");
    if (programFolder.isEmpty() || !isEntryName(programFolder))
        return;
    removeItem(vRefNum, dirID, programFolder, Deletion::folderTree);
}

void removeDrivers()
{
    TraceLogger.log("Removing drivers");
    removeListed(
        isOsx() ? "RemoveDriversOsx" : "RemoveDriversOs9",
        [] { return isOsx() ? OSType(kKernelExtensionsFolderType) : OSType(kExtensionFolderType); }, &driverDeletion);
}

void removeModemScripts()
{
    TraceLogger.log("Removing modem scripts");
    removeListed(
        isOsx() ? "RemoveModemScriptsOsx" : "RemoveModemScriptsOs9", [] { return OSType(kModemScriptsFolderType); },
        &fileDeletion);
}

void removePreferences()
{
    TraceLogger.log("Removing preferences");
    removeListed("RemovePreferencesOs9", [] { return OSType(kPreferencesFolderType); }, &fileDeletion);
}

void removeCpls()
{
    TraceLogger.log("Removing cpls");
    removeListed(
        "RemoveCplOs9",
        [] {
            return getOsVersion() < kFirstSystem9 ? OSType(kControlPanelFolderType)
                                                  : OSType(kSystemControlPanelFolderType);
        },
        &fileDeletion);
}

long countItemsToRemove()
{
    long items = 0;
    String programFolder = readSystemInfo("ProgramFilesDir");
    if (isPlainName(programFolder))
        items += countTree(kApplicationsFolderType, programFolder);
    bool osx = isOsx();
    for (const String& driver : listed(osx ? "RemoveDriversOsx" : "RemoveDriversOs9"))
        items += osx ? countTree(kKernelExtensionsFolderType, driver) : 1;
    items += long(listed(osx ? "RemoveModemScriptsOsx" : "RemoveModemScriptsOs9").size());
    if (!osx)
        items += long(listed("RemovePreferencesOs9").size() + listed("RemoveCplOs9").size());
    return items;
}
