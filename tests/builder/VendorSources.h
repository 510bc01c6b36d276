#pragma once
// A vendor's source folder for the bundle builder, made in a temporary
// folder: a small Mac OS X installer of the "Acme Modem", sound as made, for
// a test to spoil one thing in.

#include <string>

#include "tests/support/TempFolder.h"

class VendorSources {
public:
    VendorSources();

    std::string path() const { return folder / "sources"; }
    std::string file(const std::string& relative) const { return path() + "/" + relative; }
    std::string read(const std::string& relative) const { return folder.read("sources/" + relative); }
    void write(const std::string& relative, const std::string& bytes) const;
    // Writes a file anywhere, making the folders on its way.
    static void writeFile(const std::string& path, const std::string& bytes);
    // Replaces the first occurrence of from in a file by to.
    void replace(const std::string& relative, const std::string& from, const std::string& to) const;

    // Runs the builder with the given arguments (the program's parts are added)
    // and gives its exit status; its standard error lands in errors.
    int build(const std::string& arguments);
    // The same without the program's parts: the builder finds its own.
    int buildWithItsOwnProgram(const std::string& arguments);
    std::string bundle() const { return folder / "Acme Installer.app"; }

    TempFolder folder;
    std::string errors;
};
