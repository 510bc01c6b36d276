#pragma once
// The bundle's property list. Its entries stand one a line, a key line
// followed by its value line, the form in which the installer rewrites the
// name, executable and icon entries of the uninstaller's copy: each of the
// three must be there for the uninstaller to get its own.

#include <string>

// bundleName: the name the bundle shows, the window's title.
std::string infoPlist(const std::string& bundleName);
