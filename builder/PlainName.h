#pragma once
// Names that the installer hands to the file system as they are: the program
// folder, the driver folders, the uninstaller and the items of the removal
// lists. Each must be one plain name, never a path: a ":" in it would reach
// into other folders, and an empty name or ".." climbs out of the folder.

#include <optional>
#include <string>

// What is wrong with name as a plain name, or nothing.
std::optional<std::string> plainNameProblem(const std::string& name, std::size_t maximumLength = 255);
