/*
 * checkPayload looks for the OSX and OS9 folders and runs one Checker pass for each folder
 * present. Checker keeps references to the settings, the payload view, the two names and the
 * message sink, so all of them must outlive it. The OSX pass checks the Apps folder, the driver
 * folders for a LAN or WAN driver type and the modem scripts for WAN. The OS9 pass checks its
 * three fixed folders. Both passes then compare the items of each installed folder with the list
 * that removes them. A missing folder is reported as an error, and an item that no list names as a
 * warning.
 */
#include "builder/PayloadCheck.h"

#include <algorithm>
#include <set>

#include "text/TextPieces.h"

namespace {

// Gathers the shared inputs so that each check takes only its own arguments; it holds references,
// not copies, and lives only inside checkPayload.
class Checker {
public:
    Checker(const InstallerSettings& settings, const PayloadView& payload, const std::string& iniFile,
            const std::string& sourceFolder, BuildMessages& messages)
        : settings(settings), payload(payload), iniFile(iniFile), sourceFolder(sourceFolder), messages(messages)
    {
    }

    // A folder the installer always copies from.
    void fixedFolder(const std::string& path, const char* what)
    {
        if (!payload.isFolder(path))
            messages.error(sourceFolder + "/" + path, 0, std::string("missing: it holds ") + what);
    }

    // The driver folder that a key names, with the driver type's folder in it.
    void osxDriverFolder(const IniEntry* key, const char* name, const char* system)
    {
        // A missing key and an empty value get the same message; without an entry there is no line
        // of its own, so the message points at the [SystemInfo] section line.
        if (!key || key->value.empty()) {
            messages.error(iniFile, key ? key->line : settings.sectionLine,
                           std::string(name) + " is missing or empty: on " + system + " the installer would take "
                           "the drivers from a folder named after the driver type beside OSX");
            return;
        }
        // Only called when the driver type is known, so driverType is not null here; e.g.
        // Osx1DriverDir=10.1 with DriverType LAN gives OSX/10.1/LAN.
        std::string path = "OSX/" + key->value + "/" + settings.driverType->value;
        if (!payload.isFolder(path))
            messages.error(iniFile, key->line, std::string(name) + " names the drivers of " + system + ", but " +
                                               sourceFolder + "/" + path + " is missing");
    }

    // Every item of a payload folder that the installer puts into a system
    // folder should be in the list that removes it, or a removal leaves it.
    void removedAgain(const std::string& path, const IniEntry* list, const char* listName)
    {
        if (!payload.isFolder(path))
            return;
        // With no list, every item in the folder is reported; items are matched by exact string
        // equality against the pieces of the list.
        std::vector<std::string> named = list ? splitAtRuns(list->value.c_str(), ',') : std::vector<std::string>{};
        for (const std::string& item : payload.itemsIn(path)) {
            if (std::find(named.begin(), named.end(), item) == named.end())
                messages.warning(iniFile, list ? list->line : settings.sectionLine,
                                 std::string(listName) + " does not name \"" + item + "\", which the installer "
                                 "copies from " + path + ": a removal leaves it in place");
        }
    }

    void osx()
    {
        fixedFolder("OSX/Apps", "the applications copied into the program folder");
        // Any other DriverType, or none, skips the driver checks, which also keeps the
        // dereferences of driverType below from touching a null pointer.
        bool typeKnown = settings.driverType && (settings.driverType->value == "LAN" || settings.driverType->value == "WAN");
        if (typeKnown) {
            osxDriverFolder(settings.osx1DriverDir, "Osx1DriverDir", "Mac OS X 10.1");
            osxDriverFolder(settings.osx2DriverDir, "Osx2DriverDir", "Mac OS X 10.2");
            // Only a warning, unlike the keyed folders: its absence matters only on the system
            // versions that read it.
            std::string otherVersions = "OSX/Drivers/" + settings.driverType->value;
            if (!payload.isFolder(otherVersions))
                messages.warning(sourceFolder + "/" + otherVersions, 0, "missing: on Mac OS X 10.0, and 10.3 and "
                                 "later, the installer takes the drivers from there, and fails without them");
            // A set, so a folder named twice is checked against the list once and its items are
            // not warned about twice; e.g. both keys equal, or a key of Drivers, which gives
            // OSX/Drivers/<type> again.
            std::set<std::string> driverFolders = {otherVersions};
            for (const IniEntry* key : {settings.osx1DriverDir, settings.osx2DriverDir}) {
                if (key && !key->value.empty())
                    driverFolders.insert("OSX/" + key->value + "/" + settings.driverType->value);
            }
            for (const std::string& folder : driverFolders)
                removedAgain(folder, settings.removeDriversOsx, "RemoveDriversOsx");
        }
        // isWan checks driverType for null itself, which guards the dereference in the message.
        if (settings.isWan()) {
            if (!payload.isFolder("OSX/ModemScripts"))
                messages.error(iniFile, settings.driverType->line, "DriverType WAN installs the modem scripts on "
                               "Mac OS X, but " + sourceFolder + "/OSX/ModemScripts is missing");
            // Runs even when the folder is missing; removedAgain then returns at once, so only the
            // error above is shown.
            removedAgain("OSX/ModemScripts", settings.removeModemScriptsOsx, "RemoveModemScriptsOsx");
        }
    }

    void os9()
    {
        fixedFolder("OS9/Apps", "the applications copied into the program folder");
        fixedFolder("OS9/Drivers", "the extensions copied into the Extensions folder");
        fixedFolder("OS9/ModemScripts", "the modem scripts, which Mac OS 9 always installs");
        // The fixed folders were already reported if missing; these removal checks quietly skip
        // such folders.
        removedAgain("OS9/Drivers", settings.removeDriversOs9, "RemoveDriversOs9");
        removedAgain("OS9/ModemScripts", settings.removeModemScriptsOs9, "RemoveModemScriptsOs9");
    }

private:
    const InstallerSettings& settings;
    const PayloadView& payload;
    const std::string& iniFile;
    const std::string& sourceFolder;
    BuildMessages& messages;
};

} // namespace

Generations checkPayload(const InstallerSettings& settings, const PayloadView& payload, const std::string& iniFile,
                         const std::string& sourceFolder, BuildMessages& messages)
{
    // Each generation counts as present exactly when its folder exists, and the caller gets this
    // result even when checks reported errors.
    Generations generations{payload.isFolder("OSX"), payload.isFolder("OS9")};
    Checker check(settings, payload, iniFile, sourceFolder, messages);
    if (generations.osx)
        check.osx();
    if (generations.os9)
        check.os9();
    // Having neither folder is the one case where nothing else was checked, so it needs its own
    // error.
    if (!generations.osx && !generations.os9)
        messages.error(sourceFolder, 0, "there is no payload: neither an OSX nor an OS9 folder");
    return generations;
}
