#include "ui/ApplicationResources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>

#include "files/Files.h"
#include "files/host/ItemLocator.h"
#include "files/metadata/MacMetadata.h"
#include "process/Processes.h"
#include "ui/LayoutParser.h"

namespace {

// The program's own files are located as the File Manager locates any item:
// on the startup volume from its root folder held open, never through a
// link put on the way since the program started.
std::optional<platform::Item> itemAt(const std::string& hostPath)
{
    FSSpec spec{};
    platform::Item item;
    if (platform::specOfHostFile(hostPath, &spec) != noErr ||
        platform::locateItem(spec.vRefNum, spec.parID, spec.name, &item) != noErr)
        return std::nullopt;
    return item;
}

// The resource file beside the executable; nothing when it is missing or
// larger than a resource fork can be.
std::optional<std::string> readFile(const platform::Item& item)
{
    int file = ::openat(item.atFolder(), item.atName(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0)
        return std::nullopt;
    struct stat status {};
    std::string text;
    bool fits = ::fstat(file, &status) == 0 && S_ISREG(status.st_mode) &&
                size_t(status.st_size) <= platform::kLargestResourceFork;
    if (fits) {
        text.resize(size_t(status.st_size));
        size_t done = 0;
        for (ssize_t got = 0; done < text.size(); done += size_t(got)) {
            got = ::read(file, text.data() + done, text.size() - done);
            if (got < 0 && errno == EINTR)
                got = 0;
            else if (got <= 0)
                break;
        }
        text.resize(done);
    }
    ::close(file);
    return fits ? std::optional<std::string>(text) : std::nullopt;
}

std::optional<std::string> readResourceFork(const platform::Item& item)
{
    std::optional<std::string> fork;
    if (platform::resourceForkOf(item, &fork) != 0 || !fork || fork->empty())
        return std::nullopt;
    return fork;
}

} // namespace

std::string ApplicationResources::resourceFilePath(const std::string& executablePath)
{
    // Contents/MacOS/<name> -> Contents/Resources/<name>.rsrc, by the names
    // alone: the executable's folder need not exist (a program in a test).
    std::filesystem::path executable(executablePath);
    std::filesystem::path contents = executable.parent_path().parent_path();
    return (contents / "Resources" / (executable.filename().string() + ".rsrc")).string();
}

std::optional<LayoutNode> ApplicationResources::find(const std::string& kind, SInt32 id)
{
    std::string executable = platform::currentExecutablePath();
    std::optional<std::string> text;
    if (std::optional<platform::Item> file = itemAt(resourceFilePath(executable)))
        text = readFile(*file);
    if (!text) {
        if (std::optional<platform::Item> program = itemAt(executable))
            text = readResourceFork(*program);
    }
    if (!text)
        return std::nullopt;
    for (LayoutNode& resource : LayoutParser::parse(*text)) {
        if (resource.kind == kind && resource.id == id)
            return std::move(resource);
    }
    return std::nullopt;
}
