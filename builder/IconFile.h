#pragma once
// The uninstaller's icon, a Mac icon file (.icns): the four bytes "icns" and
// the file's length, then entries of a four-byte type, their length
// (header included) and their data, all big-endian. Newer types hold a PNG.

#include <optional>
#include <string>

// What is wrong with bytes as an icon file, or nothing.
std::optional<std::string> iconFileProblem(const std::string& bytes);

// The widest PNG picture among the entries, or nothing.
std::optional<std::string> largestPngIcon(const std::string& bytes);
