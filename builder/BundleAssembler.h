#pragma once
// Builds an installer bundle from checked sources and the program's parts:
//
//   <bundle>/Contents/PkgInfo, Info.plist
//   <bundle>/Contents/MacOS/Installer           the program, stripped
//   <bundle>/Contents/MacOSClassic/Installer    a copy of it, its layouts in
//                                               its resource fork, as a Mac
//                                               OS 9 program keeps them
//   <bundle>/Contents/Resources/Installer.rsrc, Uninstall.icns
//   <bundle>/Contents/InstallerFiles/Installer.ini, Strings.ini, license.txt,
//                                    logo.pct
//   <bundle>/Contents/OSX, OS9                  the payload
//
// The bundle is made under a temporary name beside its place and moved there
// only when complete; an existing item of the bundle's name is never touched.

#include <string>

#include "builder/SourceFolder.h"

struct ProgramParts {
    std::string program;   // the installer's executable
    std::string resources; // the folder with Installer.rsrc and Uninstall.icns
    bool keepSymbols = false; // the program as it is, not stripped
};

// An empty text on success, else what failed.
std::string assembleBundle(const CheckedSources& sources, const ProgramParts& parts, const std::string& bundle);
