#pragma once
// The installer program as a bundle carries it: stripped of its symbols and
// debug information (which stay in the file it was taken from), as strip(1)
// of binutils makes it. A program that is not an ELF file is copied as it is.

#include <filesystem>

// Puts the program at target with mode 755; keepSymbols copies it as it is,
// for a bundle to be debugged. Throws std::runtime_error saying what failed.
void placeProgram(const std::filesystem::path& program, const std::filesystem::path& target, bool keepSymbols);
