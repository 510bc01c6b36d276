#pragma once
// Checks the configuration, Installer.ini: every key known, the ones the
// installer cannot do without present, and each value one the installer
// takes as the vendor meant it.

#include <string>

#include "builder/BuildMessages.h"
#include "builder/IniDocument.h"

// What the other checks need of the configuration: the entries found in
// [SystemInfo] (null when missing), and the section's own line.
struct InstallerSettings {
    int sectionLine = 0;
    const IniEntry* language = nullptr;
    const IniEntry* driverType = nullptr;
    const IniEntry* osx1DriverDir = nullptr;
    const IniEntry* osx2DriverDir = nullptr;
    const IniEntry* programFilesDir = nullptr;
    const IniEntry* removeDriversOsx = nullptr;
    const IniEntry* removeDriversOs9 = nullptr;
    const IniEntry* removeModemScriptsOsx = nullptr;
    const IniEntry* removeModemScriptsOs9 = nullptr;

    bool isWan() const { return driverType && driverType->value == "WAN"; }
};

// The settings point into document, which must outlive them.
InstallerSettings checkInstallerIni(const IniDocument& document, const std::string& file, BuildMessages& messages);
