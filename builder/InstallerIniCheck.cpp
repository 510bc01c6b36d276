/*
 * Checks Installer.ini's [SystemInfo] against what the installer reads. checkInstallerIni first
 * reports every other section. It then runs a Checker over [SystemInfo] that reports unknown keys,
 * required keys that are missing or empty, names that must be plain, and values out of range. The
 * returned settings point at entries inside the document, so they are valid only while that
 * document lives; a pointer is null when its key is absent.
 */
#include "builder/InstallerIniCheck.h"

#include "builder/KnownKeys.h"
#include "builder/PlainName.h"
#include "text/TextPieces.h"

namespace {

// The keys accepted in [SystemInfo]; unknownKeyError reports any other key.
const std::vector<std::string> knownKeys = {
    "NextState",        "Language",         "Debug",
    "DriverType",       "Osx1DriverDir",    "Osx2DriverDir",
    "ProgramFilesDir",  "OsxCplName",       "Os9CplName",
    "RemoveDriversOsx", "RemoveDriversOs9", "RemoveModemScriptsOsx",
    "RemoveModemScriptsOs9", "RemovePreferencesOs9", "RemoveCplOs9",
    "MakeBitmapTransparent",
};

// The keys whose values are comma-separated lists of names, each checked by removalList.
const std::vector<std::string> removalLists = {"RemoveDriversOsx",      "RemoveDriversOs9",
                                               "RemoveModemScriptsOsx", "RemoveModemScriptsOs9",
                                               "RemovePreferencesOs9",  "RemoveCplOs9"};

// Process names are cut to 31 bytes: a longer name never matches.
constexpr std::size_t processNameLength = 31;

// Holds references to the section, the file name and the messages, so it must not outlive them;
// its methods only report and never change the section.
class Checker {
public:
    Checker(const IniSection& section, const std::string& file, BuildMessages& messages)
        : section(section), file(file), messages(messages)
    {
    }

    // Returns the entry even when it is empty, so the caller keeps its line; a missing key is
    // reported at the section's header line and an empty one at its own line.
    const IniEntry* required(const char* key, const char* why)
    {
        const IniEntry* entry = section.find(key);
        if (!entry)
            messages.error(file, section.line, std::string(key) + " is missing from [SystemInfo]: " + why);
        else if (entry->value.empty())
            messages.error(file, entry->line, std::string(key) + " is empty: " + why);
        return entry;
    }

    void plainName(const IniEntry* entry, std::size_t maximumLength = 255)
    {
        // Absent or empty values are skipped, since required has already reported them where they
        // matter.
        if (!entry || entry->value.empty())
            return;
        if (auto problem = plainNameProblem(entry->value, maximumLength))
            messages.error(file, entry->line, entry->key + " must be a plain name, but " + *problem);
    }

    void unknownKeys()
    {
        for (const IniEntry& entry : section.entries)
            if (auto error = unknownKeyError(entry.key, knownKeys, "a key the installer reads"))
                messages.error(file, entry.line, *error);
    }

    void values()
    {
        if (const IniEntry* nextState = section.find("NextState")) {
            int state = -1;
            // An empty NextState passes; otherwise a leading integer must be read and be 0, so "3"
            // fails.
            if (!nextState->value.empty() && !(readLeadingInt(nextState->value.c_str(), &state) && state == 0))
                messages.error(file, nextState->line, "NextState must be 0 or left out: the installer starts at "
                                                      "the state it names, and sets it itself in the uninstaller");
        }
        if (const IniEntry* debug = section.find("Debug")) {
            // sameIniName ignores case, so "trace" passes as well as "TRACE".
            if (!debug->value.empty() && !sameIniName(debug->value, "ERROR") && !sameIniName(debug->value, "TRACE"))
                messages.error(file, debug->line, "Debug is \"" + debug->value + "\": it must be ERROR, TRACE, or "
                                                  "empty for no log");
        }
        if (const IniEntry* transparent = section.find("MakeBitmapTransparent")) {
            int number = 0;
            // Only whether a leading integer can be read is checked; its value is not limited to 0
            // or 1.
            if (!readLeadingInt(transparent->value.c_str(), &number))
                messages.error(file, transparent->line, "MakeBitmapTransparent must be a number: 1 draws the "
                                                        "logo's background colour transparent, 0 does not");
        }
        for (const char* key : {"OsxCplName", "Os9CplName"}) {
            const IniEntry* name = section.find(key);
            // Counted in bytes: a 32-byte name is reported, and a 31-byte one passes.
            if (name && name->value.size() > processNameLength)
                messages.error(file, name->line, std::string(key) + " is longer than the 31 bytes of a process "
                                                 "name, so no running program would ever match it");
        }
        for (const std::string& key : removalLists)
            removalList(section.find(key));
    }

    // Each entry of a removal list is a name inside one system folder, taken
    // exactly as written.
    void removalList(const IniEntry* list)
    {
        if (!list)
            return;
        for (const std::string& name : splitAtRuns(list->value.c_str(), ',')) {
            // White space is tested first, so such an entry gets that message alone and not the
            // plain-name one as well.
            if (name.front() == ' ' || name.front() == '\t' || name.back() == ' ' || name.back() == '\t')
                messages.error(file, list->line, list->key + ": the entry \"" + name + "\" begins or ends with "
                               "white space, which the installer keeps as part of the name");
            else if (auto problem = plainNameProblem(name))
                messages.error(file, list->line, list->key + ": the entry \"" + name + "\" must be a plain name, "
                               "but " + *problem);
        }
    }

private:
    const IniSection& section;
    const std::string& file;
    BuildMessages& messages;
};

} // namespace

InstallerSettings checkInstallerIni(const IniDocument& document, const std::string& file, BuildMessages& messages)
{
    InstallerSettings settings;
    for (const IniSection& other : document.sections) {
        // Section names are compared ignoring case; a second [SystemInfo] was already reported
        // when the document was read.
        if (!sameIniName(other.name, "SystemInfo"))
            messages.error(file, other.line, "the installer reads only [SystemInfo]; [" + other.name +
                                             "] is never read");
    }
    const IniSection* section = document.section("SystemInfo");
    if (!section) {
        messages.error(file, 0, "there is no [SystemInfo] section, which holds the whole configuration");
        return settings;
    }
    settings.sectionLine = section->line;
    Checker check(*section, file, messages);
    check.unknownKeys();

    settings.language = check.required("Language", "it names the section of Strings.ini that holds the texts");
    settings.driverType = check.required("DriverType", "it must be LAN or WAN");
    // Unlike Debug, this comparison is case-sensitive, so "lan" is reported.
    if (settings.driverType && !settings.driverType->value.empty() && settings.driverType->value != "LAN" &&
        settings.driverType->value != "WAN")
        messages.error(file, settings.driverType->line, "DriverType is \"" + settings.driverType->value +
                                                        "\": it must be LAN or WAN, in capitals");
    settings.programFilesDir = check.required("ProgramFilesDir", "it names the program's folder in Applications");
    check.plainName(settings.programFilesDir);

    // Optional keys, looked up without a missing-key error; plainName checks only those present
    // and not empty.
    settings.osx1DriverDir = section->find("Osx1DriverDir");
    settings.osx2DriverDir = section->find("Osx2DriverDir");
    check.plainName(settings.osx1DriverDir);
    check.plainName(settings.osx2DriverDir);
    settings.removeDriversOsx = section->find("RemoveDriversOsx");
    settings.removeDriversOs9 = section->find("RemoveDriversOs9");
    settings.removeModemScriptsOsx = section->find("RemoveModemScriptsOsx");
    settings.removeModemScriptsOs9 = section->find("RemoveModemScriptsOs9");
    check.values();
    return settings;
}
