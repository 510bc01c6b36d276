#include "ui/ApplicationResources.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/metadata/MacMetadata.h"
#include "process/Processes.h"
#include "ui/LayoutParser.h"

namespace {

std::optional<std::string> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<std::string> readResourceFork(const std::string& path)
{
    platform::AppleDouble metadata = platform::metadataOfHostFile(path);
    const std::string* fork = metadata.entry(platform::AppleDouble::kResourceFork);
    if (!fork || fork->empty())
        return std::nullopt;
    return *fork;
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
    std::optional<std::string> text = readFile(resourceFilePath(executable));
    if (!text)
        text = readResourceFork(executable);
    if (!text)
        return std::nullopt;
    for (LayoutNode& resource : LayoutParser::parse(*text)) {
        if (resource.kind == kind && resource.id == id)
            return std::move(resource);
    }
    return std::nullopt;
}
