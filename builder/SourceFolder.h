#pragma once
// A vendor's source folder, read and checked as a whole before anything is
// built:
//
//   InstallerFiles/Installer.ini   the configuration
//   InstallerFiles/Strings.ini     the texts
//   InstallerFiles/license.txt     the licence
//   InstallerFiles/logo.<any>      the logo, any picture the decoder reads
//   Uninstall.icns                 the uninstaller's icon (optional)
//   OSX/...  OS9/...               the payload of each system generation

#include <optional>
#include <string>

#include "builder/BuildMessages.h"
#include "builder/PayloadCheck.h"

struct CheckedSources {
    std::string folder;
    std::string installerIni;
    std::string stringsIni;
    std::string license;
    std::string logoPict;
    // Empty: the program's own icon.
    std::string icon;
    Generations generations;
    std::string caption;
};

// The sources ready to go into a bundle, or nothing when messages holds an
// error. Warnings may come either way. The texts are laid out in the windows
// of layoutFile, the program's Installer.rsrc.
std::optional<CheckedSources> readSourceFolder(const std::string& folder, const std::string& layoutFile,
                                               BuildMessages& messages);
