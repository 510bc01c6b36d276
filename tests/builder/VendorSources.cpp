/*
 * Builds a vendor's source folder for the bundle builder inside a temporary folder. The folder
 * holds a configuration, a texts file with one English line per key, a licence, a logo copied from
 * the example bundle, a control panel and a driver bundle, so the builder accepts it as made. A
 * test spoils one file through write or replace, then runs the builder through build, which names
 * the program and resources folders, or through buildWithItsOwnProgram, which leaves the builder
 * to find them. Each run's standard error is read back into errors, and its exit status is
 * returned.
 */
#include "VendorSources.h"

#include <sys/wait.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The driver folder names and the RemoveDriversOsx name here match the files the constructor
// writes under OSX, so the configuration and the payload agree.
const char* const installerIni = "[SystemInfo]\n"
                                 "Language = English\n"
                                 "DriverType = LAN\n"
                                 "Osx1DriverDir = Drivers\n"
                                 "Osx2DriverDir = Drivers\n"
                                 "ProgramFilesDir = Acme Modem\n"
                                 "RemoveDriversOsx = AcmeModem.kext\n"
                                 "OsxCplName = Acme Control\n"
                                 "MakeBitmapTransparent = 1\n"
                                 "Debug = TRACE\n";

// Each key becomes the line "KEY = Acme KEY" in Strings.ini, so every text is present and shows
// which key it came from.
const char* const textKeys[] = {
    "CAPTION", "VERSION", "DESCRIPTION", "COPYRIGHT", "NEXT", "CANCEL", "FINISH", "ACCEPT", "REBOOT_NOW",
    "REBOOT_LATER", "INSTALL_WELCOME_TITLE", "INSTALL_WELCOME_STR1_OSX", "INSTALL_WELCOME_STR2_OSX",
    "INSTALL_LICENSE_TITLE", "INSTALL_LICENSE_STR", "INSTALL_TITLE", "INSTALL_STR", "INSTALL_REBOOT_TITLE",
    "INSTALL_REBOOT_STR", "INSTALL_ERR_TITLE", "INSTALL_ERR_STR1", "INSTALL_ERR_STR2", "REMOVE_CONFIRM_TITLE",
    "REMOVE_CONFIRM_STR1_OSX", "REMOVE_CONFIRM_STR2_OSX", "REMOVE_CONFIRM_YES", "REMOVE_CONFIRM_NO",
    "REMOVE_TITLE", "REMOVE_STR", "REMOVE_REBOOT_TITLE", "REMOVE_REBOOT_STR", "REMOVE_ERR_TITLE",
    "REMOVE_ERR_STR1", "REMOVE_ERR_STR2",
};

// Single quotes keep a path with spaces as one shell word; the text goes in as it stands.
std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

} // namespace

VendorSources::VendorSources()
{
    std::string strings = "[English]\n";
    for (const char* key : textKeys)
        strings += std::string(key) + " = Acme " + key + "\n";
    // UNINSTALL is not among textKeys, so its line is added on its own, after the loop.
    strings += "UNINSTALL = Uninstall Acme\n";
    write("InstallerFiles/Installer.ini", installerIni);
    write("InstallerFiles/Strings.ini", strings);
    write("InstallerFiles/license.txt", "Line one\nLine two\n");
    // copy_file does not make folders; InstallerFiles already exists from the writes above. It
    // throws if the example logo is missing or the target already exists.
    fs::copy_file(std::string(DSL_SOURCE_DIR) + "/bundle/example/InstallerFiles/logo.png",
                  file("InstallerFiles/logo.png"));
    write("OSX/Apps/Acme Control", "the control panel\n");
    write("OSX/Drivers/LAN/AcmeModem.kext/Contents/Info.plist", "<plist/>\n");
}

void VendorSources::write(const std::string& relative, const std::string& bytes) const
{
    writeFile(file(relative), bytes);
}

void VendorSources::writeFile(const std::string& path, const std::string& bytes)
{
    // The parent folders are made first, so a deep path such as
    // OSX/Drivers/LAN/AcmeModem.kext/Contents/Info.plist needs only one call.
    fs::create_directories(fs::path(path).parent_path());
    // Binary mode keeps the bytes as given, and an existing file is truncated; the temporary
    // stream closes, and so flushes, at the end of the statement.
    std::ofstream(path, std::ios::binary) << bytes;
}

void VendorSources::replace(const std::string& relative, const std::string& from, const std::string& to) const
{
    std::string bytes = read(relative);
    // Only the first occurrence is replaced. A text that is not found throws with the file's name,
    // so a test cannot go on with an unspoilt source.
    std::size_t at = bytes.find(from);
    if (at == std::string::npos)
        throw std::runtime_error(relative + " holds no " + from);
    write(relative, bytes.replace(at, from.size(), to));
}

int VendorSources::build(const std::string& arguments)
{
    // The program and resources paths are quoted because the whole line goes through the shell;
    // the caller's arguments follow, so they must already be shell words.
    return buildWithItsOwnProgram("--program " + quoted(std::string(DSL_BINARY_DIR) + "/src/Installer") +
                                  " --resources " + quoted(std::string(DSL_SOURCE_DIR) + "/bundle/Resources") + " " +
                                  arguments);
}

int VendorSources::buildWithItsOwnProgram(const std::string& arguments)
{
    // Standard output is dropped, and standard error goes to a file in the temporary folder that
    // is read back after the run.
    std::string command = quoted(std::string(DSL_BINARY_DIR) + "/builder/dsl-installer-bundle") + " " + arguments +
                          " >/dev/null 2>" + quoted(folder / "errors");
    int status = std::system(command.c_str());
    errors = folder.read("errors");
    // std::system returns a wait status, so a builder ended by a signal gives -1 instead of an
    // exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
