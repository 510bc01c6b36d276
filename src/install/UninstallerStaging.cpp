#include "install/UninstallerStaging.h"

#include "files/Files.h"
#include "files/Folders.h"
#include "files/MoreFiles.h"
#include "install/InstallDirectory.h"
#include "install/UninstallerBundle.h"
#include "log/ModuleLoggers.h"
#include "system/SystemInfo.h"
#include "system/UtilsOsx.h"
#include "text/IniFile.h"
#include "text/IniLookup.h"
#include "text/PlainName.h"
#include "text/String.h"

MODULE_LOGGERS("Install")

namespace {

constexpr int STATE_REMOVE_AT_START = 9;
constexpr UInt16 executeForEveryone = 0111;

String uninstallerName()
{
    return getResString("UNINSTALL");
}

String bundleName()
{
    return uninstallerName() + ".app";
}

// The folder of the staged executable inside the bundle folder B of the
// temporary items folder: the uninstaller bundle of each system generation
// keeps it in its own executable folder. The path goes name by name, since
// the uninstaller's name may fill most of a name's 255 bytes.
OSErr findExecutableFolder(short vRefNum, long tmpDirID, long* folderID)
{
    String path = String(":") + bundleName() + ":Contents:" + (isOsx() ? "MacOS" : "MacOSClassic");
    return findFolderOfPath(vRefNum, tmpDirID, path, folderID);
}

// The FSSpec of the staged executable, reached folder by folder.
OSErr makeExecutableSpec(short vRefNum, long tmpDirID, FSSpec* spec)
{
    long folderID = 0;
    OSErr error = findExecutableFolder(vRefNum, tmpDirID, &folderID);
    if (error != noErr)
        return error;
    String executable = uninstallerName();
    return FSMakeFSSpec(vRefNum, folderID, executable.getPascalStr(), spec);
}

// Adds execute permission for owner, group and others to the staged
// executable.
void addExecutePermission(short vRefNum, long tmpDirID)
{
    FSSpec spec;
    FSRef ref;
    FSCatalogInfo info;
    if (makeExecutableSpec(vRefNum, tmpDirID, &spec) != noErr || FSpMakeFSRef(&spec, &ref) != noErr ||
        FSGetCatalogInfo(&ref, kFSCatInfoPermissions, &info, nullptr, nullptr, nullptr) != noErr)
        return;
    info.permissions.mode |= executeForEveryone;
    FSSetCatalogInfo(&ref, kFSCatInfoPermissions, &info);
}

} // namespace

bool copyUninstToTmpDir()
{
    TraceLogger.log("Copying uninstaller to tmp dir");

    short appsVRefNum;
    long appsDirID;
    if (getSystemFolder(&appsVRefNum, &appsDirID, kApplicationsFolderType))
        return true;

    short tmpVRefNum;
    long tmpDirID;
    OSErr err = FindFolder(kOnSystemDisk, kTemporaryFolderType, kCreateFolder, &tmpVRefNum, &tmpDirID);
    if (err != noErr) {
        ErrorLogger.log("Can't find tmp folder (%d)", err);
        return true;
    }

    // Both names come from the configuration and build paths below the
    // folders found: neither may climb out of its folder.
    String programFolder = getIniString("ProgramFilesDir", "SystemInfo", "", "Installer.ini");
    if (!isPlainName(programFolder) || !isUninstallerName(uninstallerName())) {
        ErrorLogger.log("Invalid ProgramFilesDir or UNINSTALL name");
        return true;
    }
    String bundle = bundleName();
    String source = String(":") + programFolder + ":" + bundle;

    // A copy that did not complete (an earlier staged copy that could not
    // be deleted is still there) must not be started in its place.
    DeleteDirectory(tmpVRefNum, tmpDirID, String(bundle).getPascalStr());
    if (installDirectory(appsVRefNum, appsDirID, source, tmpVRefNum, tmpDirID, bundle))
        return true;

    // The staged configuration, reached from the bundle folder: a path from
    // the temporary items folder could be longer than 255 bytes.
    CIniFile ini;
    long stagedDirID = 0;
    if (findFolderOfPath(tmpVRefNum, tmpDirID, bundle, &stagedDirID) != noErr ||
        ini.load(tmpVRefNum, stagedDirID, ":Contents:InstallerFiles:Installer.ini")) {
        ErrorLogger.log("Can't load ini file in tmp dir");
        return true;
    }
    if (ini.writeIniInt("NextState", "SystemInfo", STATE_REMOVE_AT_START)) {
        ErrorLogger.log("Can't write to ini file in tmp dir");
        return true;
    }
    addExecutePermission(tmpVRefNum, tmpDirID);
    ini.unload();
    return false;
}

bool getUninstTmpPath(String* path)
{
    short tmpVRefNum;
    long tmpDirID;
    if (getSystemFolder(&tmpVRefNum, &tmpDirID, kTemporaryFolderType))
        return true;

    FSSpec spec;
    if (makeExecutableSpec(tmpVRefNum, tmpDirID, &spec) != noErr)
        return true;
    // As long as the host allows, however deep the volume lies.
    String found = getPath(spec.vRefNum, spec.parID, String(spec.name));
    if (found.isEmpty())
        return true;
    *path = found;
    return false;
}
