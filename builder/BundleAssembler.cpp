/*
 * Assembles the bundle in a hidden folder beside its place and moves it there with one rename.
 * build lays out the parts in a fixed order, and each helper throws BuildFailure or a filesystem
 * error when a step fails. assembleBundle catches any of these, removes the partial folder and
 * returns the message, so a failed build leaves nothing behind.
 */
#include "builder/BundleAssembler.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "builder/InfoPlist.h"
#include "builder/PayloadMetadata.h"
#include "builder/ProgramCopy.h"
#include "files/metadata/AppleDouble.h"

namespace fs = std::filesystem;

namespace {

// Lets the helpers stop build with a message that assembleBundle returns as it is.
class BuildFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing before the check counts a failed flush of buffered bytes as a write failure too.
    out.close();
    if (!out)
        throw BuildFailure("cannot write " + path.string());
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (!in.good() && !in.eof())
        throw BuildFailure("cannot read " + path.string());
    if (!in.is_open())
        throw BuildFailure("cannot open " + path.string());
    return bytes;
}

// The Mac OS 9 program is a copy of the stripped Mac OS X one, a file of its
// own: a program with a second link is refused when it is started with the
// administrator right, as such a link may be another user's.
void copyClassicProgram(const fs::path& program, const fs::path& classic)
{
    std::error_code error;
    fs::copy_file(program, classic, error);
    if (error)
        throw BuildFailure("cannot copy " + program.string() + " to " + classic.string() + ": " + error.message());
}

// The fork lies where the emulated Mac keeps it on a host file system: in the
// AppleDouble file "._" + the file's name beside it.
void giveResourceFork(const fs::path& file, const std::string& fork)
{
    platform::AppleDouble metadata;
    metadata.set(platform::AppleDouble::kResourceFork, fork);
    std::optional<std::string> bytes = metadata.serialize();
    if (!bytes)
        throw BuildFailure("cannot make the resource fork of " + file.string());
    writeFile(file.parent_path() / ("._" + file.filename().string()), *bytes);
}

void copyPayload(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    // A source without an OSX or OS9 folder, or with a file or link of that name, adds nothing and
    // is no failure; symlink_status does not follow links.
    if (fs::symlink_status(from, error).type() != fs::file_type::directory)
        return;
    // copy_symlinks copies links as links, not the items they point to.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error)
        throw BuildFailure("cannot copy " + from.string() + ": " + error.message());
    if (!carryAttributeMetadata(from, to))
        throw BuildFailure("cannot write the metadata of " + from.string() + " into the bundle");
}

void build(const CheckedSources& sources, const ProgramParts& parts, const fs::path& bundle)
{
    fs::path contents = bundle / "Contents";
    for (const char* folder : {"MacOS", "MacOSClassic", "Resources", "InstallerFiles"})
        fs::create_directories(contents / folder);

    writeFile(contents / "PkgInfo", "APPL????");
    writeFile(contents / "Info.plist", infoPlist(sources.caption));

    fs::path resources(parts.resources);
    // Kept in memory because the same bytes go both into Resources and into the classic program's
    // resource fork below.
    std::string layouts = readFile(resources / "Installer.rsrc");
    writeFile(contents / "Resources" / "Installer.rsrc", layouts);
    writeFile(contents / "Resources" / "Uninstall.icns",
              sources.icon.empty() ? readFile(resources / "Uninstall.icns") : sources.icon);

    fs::path program = contents / "MacOS" / "Installer";
    placeProgram(parts.program, program, parts.keepSymbols);
    fs::path classic = contents / "MacOSClassic" / "Installer";
    // Copied from the placed program, so the classic copy is stripped exactly when the Mac OS X
    // one is.
    copyClassicProgram(program, classic);
    giveResourceFork(classic, layouts);

    fs::path installerFiles = contents / "InstallerFiles";
    writeFile(installerFiles / "Installer.ini", sources.installerIni);
    writeFile(installerFiles / "Strings.ini", sources.stringsIni);
    writeFile(installerFiles / "license.txt", sources.license);
    writeFile(installerFiles / "logo.pct", sources.logoPict);

    copyPayload(fs::path(sources.folder) / "OSX", contents / "OSX");
    copyPayload(fs::path(sources.folder) / "OS9", contents / "OS9");
}

} // namespace

std::string assembleBundle(const CheckedSources& sources, const ProgramParts& parts, const std::string& bundle)
{
    std::error_code error;
    // symlink_status, so even a dangling link of that name counts as taken and is left alone.
    if (fs::symlink_status(bundle, error).type() != fs::file_type::not_found)
        return bundle + " already exists; remove it or choose another name";
    fs::path target = fs::absolute(bundle, error);
    // For bundle "out/Setup.app" and process 4242 this is "out/.Setup.app.partial-4242": hidden,
    // unique to the run, and in the target's own folder, so the final rename stays within one file
    // system.
    fs::path partial = target.parent_path() / ("." + target.filename().string() + ".partial-" +
                                               std::to_string(::getpid()));
    try {
        fs::create_directory(partial);
        build(sources, parts, partial);
    } catch (const std::exception& failure) {
        // The removal's own error is ignored; the build's message is the one reported.
        fs::remove_all(partial, error);
        return failure.what();
    }
    // RENAME_NOREPLACE makes the move fail rather than replace an item that appeared under the
    // bundle's name after the check above.
    if (::renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
        // errno is read before remove_all, which could change it.
        std::string reason = std::strerror(errno);
        fs::remove_all(partial, error);
        return "cannot move the bundle into place at " + bundle + ": " + reason;
    }
    return "";
}
