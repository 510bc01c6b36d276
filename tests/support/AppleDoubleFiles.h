#pragma once
// AppleDouble files made and read by the tests themselves, byte by byte, as a
// Mac writes one beside an item on a foreign volume: "._" followed by the
// item's name, a header (magic, version, the Mac's filler, a count), a table
// of entries (ID, offset, length) and the entries' data, all big-endian.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace appledouble {

enum : uint32_t { kResourceFork = 2, kComment = 4, kDates = 8, kFinderInfo = 9, kFileInfo = 10 };

using Entries = std::vector<std::pair<uint32_t, std::string>>;

inline void put(std::string& out, uint32_t value, int width)
{
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(char((value >> shift) & 0xFF));
}

inline uint32_t get(const std::string& bytes, size_t at, int width)
{
    uint32_t value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | uint8_t(bytes[at + size_t(i)]);
    return value;
}

// The file holding the entries in the given order.
inline std::string file(const Entries& entries)
{
    std::string out;
    put(out, 0x00051607, 4);
    put(out, 0x00020000, 4);
    out += "Mac OS X        ";
    put(out, uint32_t(entries.size()), 2);
    uint32_t offset = uint32_t(26 + 12 * entries.size());
    for (const auto& [id, data] : entries) {
        put(out, id, 4);
        put(out, offset, 4);
        put(out, uint32_t(data.size()), 4);
        offset += uint32_t(data.size());
    }
    for (const auto& entry : entries)
        out += entry.second;
    return out;
}

// Every entry of the file, in the order of its table; nothing when it is no
// AppleDouble file or an entry lies outside it.
inline std::optional<Entries> entries(const std::string& file)
{
    if (file.size() < 26 || get(file, 0, 4) != 0x00051607 || get(file, 4, 4) != 0x00020000 ||
        file.size() < 26 + 12 * size_t(get(file, 24, 2)))
        return std::nullopt;
    Entries found;
    for (size_t at = 26; at < 26 + 12 * size_t(get(file, 24, 2)); at += 12) {
        size_t offset = get(file, at + 4, 4);
        size_t length = get(file, at + 8, 4);
        if (offset + length > file.size())
            return std::nullopt;
        found.emplace_back(get(file, at, 4), file.substr(offset, length));
    }
    return found;
}

// An entry's data; nothing when the file lacks it or is no AppleDouble file.
inline std::optional<std::string> entry(const std::string& file, uint32_t id)
{
    if (std::optional<Entries> all = entries(file)) {
        for (const auto& [entryId, data] : *all) {
            if (entryId == id)
                return data;
        }
    }
    return std::nullopt;
}

// The path of the metadata file of a host item.
inline std::string besides(const std::string& itemPath)
{
    std::filesystem::path item(itemPath);
    return (item.parent_path() / ("._" + item.filename().string())).string();
}

inline void writeBeside(const std::string& itemPath, const Entries& entries)
{
    std::ofstream(besides(itemPath), std::ios::binary | std::ios::trunc) << file(entries);
}

// An entry of the metadata beside a host item; nothing when there is none.
inline std::optional<std::string> entryBeside(const std::string& itemPath, uint32_t id)
{
    std::ifstream in(besides(itemPath), std::ios::binary);
    if (!in)
        return std::nullopt;
    return entry(std::string(std::istreambuf_iterator<char>(in), {}), id);
}

// 32 bytes of Finder information: type and creator, then zeros.
inline std::string finderInfo(const std::string& typeAndCreator, uint16_t flags = 0)
{
    std::string bytes = typeAndCreator.substr(0, 8);
    bytes.resize(8, ' ');
    put(bytes, flags, 2);
    bytes.resize(32, '\0');
    return bytes;
}

} // namespace appledouble
