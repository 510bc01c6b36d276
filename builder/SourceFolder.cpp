/*
 * readSourceFolder checks a vendor's source folder and gathers what a bundle needs from it: the
 * two .ini files, the licence, the logo turned into PICT and the optional uninstaller icon. Only a
 * missing folder or a missing InstallerFiles folder ends it early; otherwise every step runs and
 * adds its messages, so one run reports all the problems it finds. HostPayload gives the
 * configuration check its view of the OSX and OS9 folders. Nothing is returned once any error has
 * been reported.
 */
#include "builder/SourceFolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "builder/ConfigurationCheck.h"
#include "builder/IconFile.h"
#include "builder/LicenseText.h"
#include "builder/LogoPicture.h"
#include "builder/TextEncoding.h"
#include "builder/TextRoomCheck.h"

namespace fs = std::filesystem;

namespace {

// The payload on the host. A symbolic link is an item, never a folder, as
// the installer's copy takes it; the "._" files that keep Mac metadata
// beside an item are not items of their own.
class HostPayload : public PayloadView {
public:
    explicit HostPayload(const std::string& folder) : folder(folder) {}

    bool isFolder(const std::string& path) const override
    {
        std::error_code error;
        // symlink_status, not status, so a link to a folder counts as an item and not a folder;
        // any error gives false.
        return fs::symlink_status(fs::path(folder) / path, error).type() == fs::file_type::directory;
    }

    std::vector<std::string> itemsIn(const std::string& path) const override
    {
        std::vector<std::string> names;
        std::error_code error;
        // A missing or unreadable folder sets the error and yields an end iterator, so the result
        // is an empty list.
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(folder) / path, error)) {
            std::string name = entry.path().filename();
            if (name.rfind("._", 0) != 0)
                names.push_back(name);
        }
        return names;
    }

private:
    std::string folder;
};

std::optional<std::string> readFile(const fs::path& path)
{
    std::error_code error;
    // A folder or missing path reads as nothing; is_regular_file follows links, unlike the payload
    // view.
    if (!fs::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (in.bad())
        return std::nullopt;
    return bytes;
}

std::optional<std::string> readRequired(const fs::path& path, const char* what, BuildMessages& messages)
{
    auto bytes = readFile(path);
    if (!bytes)
        messages.error(path, 0, std::string("missing or unreadable: it holds ") + what);
    return bytes;
}

// A text file as the installer reads it.
std::optional<std::string> readText(const fs::path& path, const char* what, BuildMessages& messages)
{
    auto bytes = readRequired(path, what, messages);
    return bytes ? textFileAsRead(*bytes, path, messages) : std::nullopt;
}

// The one logo.<extension> in the folder, or nothing after a message.
std::optional<fs::path> logoFile(const fs::path& installerFiles, BuildMessages& messages)
{
    std::vector<fs::path> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(installerFiles, error)) {
        // Any file named logo with some extension counts; e.g. logo.png beside logo.gif makes two
        // logos, which are refused.
        if (entry.path().stem() == "logo" && entry.path().extension() != "")
            found.push_back(entry.path());
    }
    if (found.size() == 1)
        return found.front();
    if (found.empty())
        messages.error(installerFiles / "logo.png", 0, "missing: the logo, a picture of at most 96 x 48 pixels");
    else
        messages.error(installerFiles, 0, "holds more than one logo.<picture>; keep one");
    return std::nullopt;
}

// Items the builder does not use are left out, and said so.
void warnAboutOthers(const fs::path& folder, const std::set<std::string>& used, BuildMessages& messages)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::string name = entry.path().filename();
        // Names beginning "logo." are spared because logoFile judges those; e.g. a stray notes.txt
        // is warned about and left out.
        if (!used.count(name) && name.rfind("logo.", 0) != 0)
            messages.warning(entry.path(), 0, "not part of an installer bundle; left out");
    }
}

} // namespace

std::optional<CheckedSources> readSourceFolder(const std::string& folder, const std::string& layoutFile,
                                               BuildMessages& messages)
{
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        messages.error(folder, 0, "not a folder");
        return std::nullopt;
    }
    fs::path installerFiles = fs::path(folder) / "InstallerFiles";
    if (!fs::is_directory(installerFiles, error)) {
        messages.error(folder, 0, "not a source folder: it has no InstallerFiles folder");
        return std::nullopt;
    }
    warnAboutOthers(folder, {"InstallerFiles", "OSX", "OS9", "Uninstall.icns"}, messages);
    warnAboutOthers(installerFiles, {"Installer.ini", "Strings.ini", "license.txt"}, messages);

    CheckedSources sources;
    sources.folder = folder;
    auto installerIni = readText(installerFiles / "Installer.ini", "the configuration", messages);
    auto stringsIni = readText(installerFiles / "Strings.ini", "the texts", messages);
    auto license = readText(installerFiles / "license.txt", "the licence", messages);
    // The configuration is checked only when both .ini files were read, since checkConfiguration
    // takes both.
    if (installerIni && stringsIni) {
        Configuration configuration = checkConfiguration(*installerIni, *stringsIni, HostPayload(folder), folder,
                                                         messages);
        sources.generations = configuration.generations;
        sources.caption = configuration.caption;
        checkTextRoom(configuration.texts, configuration.generations, layoutFile,
                      installerFiles / "Strings.ini", messages);
    }
    // A licence that failed to read was already reported by readText, so there is nothing to
    // check.
    if (license)
        checkLicenceEncoding(*license, installerFiles / "license.txt", messages);
    if (auto logo = logoFile(installerFiles, messages)) {
        if (auto bytes = readRequired(*logo, "the logo", messages)) {
            if (auto pict = logoAsPict(*bytes, *logo, messages))
                sources.logoPict = *pict;
        }
    }
    fs::path icon = fs::path(folder) / "Uninstall.icns";
    // The icon is optional: it is read and checked only when something exists under that name.
    if (fs::exists(icon, error)) {
        if (auto bytes = readRequired(icon, "the uninstaller's icon", messages)) {
            if (auto problem = iconFileProblem(*bytes))
                messages.error(icon, 0, *problem);
            // Kept even after a problem message, because the error alone stops the result at
            // hasErrors below.
            sources.icon = *bytes;
        }
    }
    // The dereferences below rely on every failed read having reported an error, so that reaching
    // them means all three texts were read.
    if (messages.hasErrors())
        return std::nullopt;
    sources.installerIni = *installerIni;
    sources.stringsIni = *stringsIni;
    // Line ends are converted only now, after checkLicenceEncoding has seen the licence as the
    // installer reads it.
    sources.license = licenseWithMacLineEnds(*license);
    return sources;
}
