/*
 * Walks the OSX and OS9 payload folders without following symbolic links. checkPayloadMetadata
 * reports each "._" file that does not parse as AppleDouble. carryAttributeMetadata writes, for
 * each item under from that lacks a "._" companion, an AppleDouble file built from the item's host
 * metadata at the matching place under to. Both rely on walk, which ignores a root that is missing
 * or not a folder and stops at the first iteration error.
 */
#include "builder/PayloadMetadata.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "files/metadata/AppleDouble.h"
#include "files/metadata/MacMetadata.h"

namespace fs = std::filesystem;

namespace {

bool isMetadataName(const fs::path& path)
{
    return path.filename().string().rfind("._", 0) == 0;
}

std::optional<std::string> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    // is_open is checked after reading because a file that failed to open reads as an empty
    // string, which would otherwise pass as empty content.
    if (!in.is_open() || in.bad())
        return std::nullopt;
    return bytes;
}

bool isAppleDoubleFile(const fs::path& path)
{
    std::error_code error;
    // Only regular files are read, so a "._" folder or link counts as no AppleDouble file and is
    // reported.
    if (fs::symlink_status(path, error).type() != fs::file_type::regular)
        return false;
    std::optional<std::string> bytes = readFile(path);
    return bytes && platform::AppleDouble::parse(*bytes);
}

// Every item under folder, never through a symbolic link.
template <typename Visit>
void walk(const fs::path& folder, Visit visit)
{
    std::error_code error;
    if (fs::symlink_status(folder, error).type() != fs::file_type::directory)
        return;
    // The error code ends the loop at the first failure, such as an unreadable subfolder, instead
    // of throwing; items after it go unvisited.
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        visit(it->path());
}

} // namespace

void checkPayloadMetadata(const std::string& sourceFolder, BuildMessages& messages)
{
    for (const char* payload : {"OSX", "OS9"}) {
        walk(fs::path(sourceFolder) / payload, [&](const fs::path& path) {
            if (isMetadataName(path) && !isAppleDoubleFile(path))
                messages.error(path, 0, "named as the Mac metadata kept beside \"" +
                                            path.filename().string().substr(2) +
                                            "\", but it is no AppleDouble file: the installer cannot copy an item "
                                            "under this name and would leave it out; rename it");
        });
    }
}

bool carryAttributeMetadata(const fs::path& from, const fs::path& to)
{
    bool written = true;
    walk(from, [&](const fs::path& path) {
        std::error_code error;
        fs::path companion = path.parent_path() / ("._" + path.filename().string());
        // Skips the "._" files themselves, links, and items that already have a companion of any
        // kind, so an existing AppleDouble file takes precedence over attributes.
        if (isMetadataName(path) || fs::symlink_status(path, error).type() == fs::file_type::symlink ||
            fs::symlink_status(companion, error).type() != fs::file_type::not_found)
            return;
        platform::AppleDouble metadata = platform::metadataOfHostFile(path.string());
        if (metadata.empty())
            return;
        std::optional<std::string> bytes = metadata.serialize();
        std::error_code outside;
        // The item's path relative to from, re-rooted at to; a failure to relate them is kept in
        // outside and makes the result false.
        fs::path target = to / fs::relative(path, from, outside);
        // Assumes the copy under to already holds the item's folder; otherwise the open fails and
        // out reports it below.
        std::ofstream out(target.parent_path() / ("._" + target.filename().string()), std::ios::binary);
        if (bytes)
            out.write(bytes->data(), std::streamsize(bytes->size()));
        out.close();
        // One failed item makes the result false, but the walk goes on with the remaining items.
        written = written && bytes && !outside && out;
    });
    return written;
}
