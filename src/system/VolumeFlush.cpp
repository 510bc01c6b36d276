#include "system/VolumeFlush.h"

#include <set>

#include "app/Options.h"
#include "files/Folders.h"
#include "log/ModuleLoggers.h"

MODULE_LOGGERS("Install")

namespace {

// Every folder the installation and the removal write into or delete from,
// on either system generation; the program folder and the uninstaller lie
// in the applications folder.
constexpr OSType kWrittenFolders[] = {kApplicationsFolderType, kKernelExtensionsFolderType, kExtensionFolderType,
                                      kModemScriptsFolderType, kPreferencesFolderType,      kControlPanelFolderType,
                                      kSystemControlPanelFolderType};

} // namespace

bool flushWrittenVolumes()
{
    std::set<SInt16> volumes;
    for (OSType folderType : kWrittenFolders) {
        SInt16 vRefNum = 0;
        long dirID = 0;
        if (FindFolder(kOnSystemDisk, folderType, kDontCreateFolder, &vRefNum, &dirID) == noErr)
            volumes.insert(vRefNum);
    }
    bool failed = false;
    for (SInt16 vRefNum : volumes) {
        OSErr error = FlushVol(nullptr, vRefNum);
        if (error != noErr) {
            ErrorLogger.log("Can't flush volume %d (%d)", vRefNum, error);
            Options.failed = true;
            Options.errorText.format("Can't flush volume (%d)", error);
            failed = true;
        }
    }
    if (!failed)
        TraceLogger.log("Flushed %d %s to disk", int(volumes.size()), volumes.size() == 1 ? "volume" : "volumes");
    return failed;
}
