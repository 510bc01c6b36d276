#pragma once
// Checks the payload against the configuration: for each system generation
// the source folder has (OSX, OS9), every folder the installer copies from
// is there, and every driver and modem script it installs is named in the
// list that removes it again.

#include <string>

#include "builder/BuildMessages.h"
#include "builder/InstallerIniCheck.h"
#include "builder/PayloadView.h"

struct Generations {
    bool osx = false;
    bool os9 = false;
};

// iniFile and sourceFolder name the configuration and the source folder in
// messages.
Generations checkPayload(const InstallerSettings& settings, const PayloadView& payload, const std::string& iniFile,
                         const std::string& sourceFolder, BuildMessages& messages);
