/*
 * Walks an .icns file's entries and requires them to fill the file exactly; iconFileProblem
 * reports a malformed or empty file, and largestPngIcon picks the widest PNG entry from a
 * well-formed one.
 */
#include "builder/IconFile.h"

#include <cstdint>
#include <vector>

namespace {

struct Entry {
    std::string type;
    std::string data;
};

std::uint32_t bigEndian32(const std::string& bytes, std::size_t at)
{
    return std::uint32_t(static_cast<unsigned char>(bytes[at])) << 24 |
           std::uint32_t(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           std::uint32_t(static_cast<unsigned char>(bytes[at + 2])) << 8 |
           std::uint32_t(static_cast<unsigned char>(bytes[at + 3]));
}

// The entries, or nothing when the file is not an icon file as a whole.
std::optional<std::vector<Entry>> entriesOf(const std::string& bytes)
{
    // The length at offset 4 must equal the whole size: a 16-byte file must say 16.
    if (bytes.size() < 8 || bytes.compare(0, 4, "icns") != 0 || bigEndian32(bytes, 4) != bytes.size())
        return std::nullopt;
    std::vector<Entry> entries;
    // With an 8-byte header and one entry of length 8, a 16-byte file gives at = 8, then 16, and
    // the loop ends with one empty entry.
    for (std::size_t at = 8; at < bytes.size();) {
        if (bytes.size() - at < 8)
            return std::nullopt;
        std::uint32_t length = bigEndian32(bytes, at + 4);
        // A length under 8 could not hold its own header and would stall the walk; one past the
        // end would reach outside the file.
        if (length < 8 || length > bytes.size() - at)
            return std::nullopt;
        entries.push_back({bytes.substr(at, 4), bytes.substr(at + 8, length - 8)});
        at += length;
    }
    return entries;
}

bool isPng(const std::string& data)
{
    // 24 bytes cover the PNG signature, the first chunk's length and type, and the width and
    // height that follow.
    return data.size() >= 24 && data.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

// The width in the PNG's header.
std::uint32_t pngWidth(const std::string& data)
{
    return bigEndian32(data, 16);
}

} // namespace

std::optional<std::string> iconFileProblem(const std::string& bytes)
{
    auto entries = entriesOf(bytes);
    if (!entries)
        return std::string("it is not a Mac icon file: it must begin with \"icns\" and its length, and its entries "
                           "must fill it exactly");
    if (entries->empty())
        return std::string("it holds no icon");
    return std::nullopt;
}

std::optional<std::string> largestPngIcon(const std::string& bytes)
{
    auto entries = entriesOf(bytes);
    if (!entries)
        return std::nullopt;
    const std::string* largest = nullptr;
    for (const Entry& entry : *entries) {
        // Only a strictly wider picture replaces the choice, so among PNGs of equal width the
        // first entry is kept.
        if (isPng(entry.data) && (!largest || pngWidth(entry.data) > pngWidth(*largest)))
            largest = &entry.data;
    }
    return largest ? std::optional<std::string>(*largest) : std::nullopt;
}
