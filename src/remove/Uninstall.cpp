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
    String bundle = String(":") + programFolder + ":" + uninstaller + ".app";
    FSSpec spec;
    return FSMakeFSSpec(vRefNum, dirID, bundle.getPascalStr(), &spec) == noErr;
}
