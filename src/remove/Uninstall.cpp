#include "remove/Uninstall.h"

#include "files/Files.h"
#include "files/Folders.h"
#include "install/InstallDirectory.h"
#include "install/UninstallerBundle.h"
#include "remove/CloseWindow.h"
#include "remove/RemovalSteps.h"
#include "system/SystemInfo.h"
#include "text/IniLookup.h"
#include "text/PlainName.h"
#include "text/String.h"

void uninstall()
{
    closeWindow(getIniString(isOsx() ? "OsxCplName" : "Os9CplName", "SystemInfo", "", "Installer.ini"));
    removeAppsDir();
    removeDrivers();
    removeModemScripts();
    if (!isOsx()) {
        removePreferences();
        removeCpls();
    }
}

bool isDriverInstalled()
{
    short vRefNum;
    long dirID;
    if (getSystemFolder(&vRefNum, &dirID, kApplicationsFolderType))
        return false;
    String programFolder = getIniString("ProgramFilesDir", "SystemInfo", "", "Installer.ini");
    String uninstaller = getResString("UNINSTALL");
    // Only the bundle an installation can have built counts, nothing a
    // partial path could reach elsewhere.
    if (!isPlainName(programFolder) || !isUninstallerName(uninstaller))
        return false;
    // Folder by folder: the two names together may be longer than 255 bytes.
    long programDirID = 0;
    if (findFolderOfPath(vRefNum, dirID, programFolder, &programDirID) != noErr)
        return false;
    String bundle = uninstaller + ".app";
    FSSpec spec;
    return FSMakeFSSpec(vRefNum, programDirID, bundle.getPascalStr(), &spec) == noErr;
}
