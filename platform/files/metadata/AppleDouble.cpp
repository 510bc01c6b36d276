/*
 * Reads and writes AppleDouble version 2 files, holding each entry's bytes in a map keyed by entry
 * ID. Parsing goes through tableSize, which checks the header and gives where the entry table
 * ends. It then goes through places, which checks every entry against the table, the file size and
 * the other entries before parse copies any data. Serializing lays entries out after the table in
 * ascending ID, with the resource fork last. setFinderInfo and setLocked remove their entry rather
 * than store one of all zeros.
 */
#include "files/metadata/AppleDouble.h"

#include <algorithm>
#include <limits>
#include <set>

namespace platform {

namespace {

constexpr UInt32 kMagic = 0x00051607;
constexpr UInt32 kVersion = 0x00020000;
constexpr size_t kCountOffset = 24;
constexpr size_t kEntryDescriptorSize = 12;

// Seconds from 1904, where Mac dates start, to 2000, where AppleDouble's do.
constexpr SInt64 kSecondsFrom1904To2000 = 3029529600;
// The format's marker for a missing date, stored as 0x80000000.
constexpr SInt32 kNoDate = std::numeric_limits<SInt32>::min();
constexpr UInt32 kLockedFlag = 0x01;

// The caller makes sure bytes holds width bytes from at.
UInt32 readBigEndian(std::string_view bytes, size_t at, int width)
{
    UInt32 value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | UInt8(bytes[at + size_t(i)]);
    return value;
}

// Only the low width bytes of value are written, which is why serialize caps the entry count at
// 0xFFFF.
void putBigEndian(std::string& out, UInt32 value, int width)
{
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(char((value >> shift) & 0xFF));
}

std::optional<UInt32> macDateAt(const std::string* dates, size_t at)
{
    // A missing entry, or one too short for the date asked for, counts as no date.
    if (!dates || dates->size() < at + 4)
        return std::nullopt;
    // Example: stored 0 gives Mac date 3029529600; the largest stored value, 2147483647, would
    // give 5177013247 and is clamped to 4294967295.
    SInt32 seconds = SInt32(readBigEndian(*dates, at, 4));
    if (seconds == kNoDate)
        return std::nullopt;
    // The format reaches to 2068, Mac dates only to February 2040.
    return UInt32(std::clamp<SInt64>(SInt64(seconds) + kSecondsFrom1904To2000, 0, std::numeric_limits<UInt32>::max()));
}

// Mac date 0 means none; dates before AppleDouble's earliest (1931) become that.
void putDate(std::string& out, UInt32 macDate)
{
    // Mac date 0 is written as the none marker, so it reads back as no date.
    if (macDate == 0) {
        putBigEndian(out, UInt32(kNoDate), 4);
        return;
    }
    // Example: Mac date 1 gives -3029529599, below SInt32, and is raised to one above the marker,
    // so a real date never reads back as none.
    SInt64 seconds = std::max<SInt64>(SInt64(macDate) - kSecondsFrom1904To2000, SInt64(kNoDate) + 1);
    putBigEndian(out, UInt32(SInt32(seconds)), 4);
}

} // namespace

std::optional<size_t> AppleDouble::tableSize(std::string_view header)
{
    // A header shorter than kHeaderSize is rejected before any read, so the reads at 0, 4 and
    // kCountOffset stay in bounds.
    if (header.size() < kHeaderSize || readBigEndian(header, 0, 4) != kMagic || readBigEndian(header, 4, 4) != kVersion)
        return std::nullopt;
    // Example: a count of 3 gives 26 + 3 * 12 = 62 bytes.
    return kHeaderSize + kEntryDescriptorSize * readBigEndian(header, kCountOffset, 2);
}

std::optional<std::vector<AppleDouble::Place>> AppleDouble::places(std::string_view head, UInt64 fileSize)
{
    std::optional<size_t> table = tableSize(head);
    // The whole table must be in head for its descriptors to be read, and within the file.
    if (!table || head.size() < *table || fileSize < *table)
        return std::nullopt;
    std::vector<Place> found;
    std::set<UInt32> ids;
    for (size_t at = kHeaderSize; at < *table; at += kEntryDescriptorSize) {
        Place place{readBigEndian(head, at, 4), readBigEndian(head, at + 4, 4), readBigEndian(head, at + 8, 4)};
        // Summed in 64 bits so an offset and length near the UInt32 limit cannot wrap and pass.
        bool inFile = UInt64(place.offset) + place.length <= fileSize;
        // An empty entry may name any offset in the file; one with data must start after the
        // table.
        bool clearOfTable = place.length == 0 || place.offset >= *table;
        // insert reports false for an ID met before, so a duplicate rejects the file.
        if (!inFile || !clearOfTable || !ids.insert(place.id).second)
            return std::nullopt;
        found.push_back(place);
    }
    std::vector<Place> byOffset = found;
    // Empty entries take no room and stay out of the overlap check.
    std::erase_if(byOffset, [](const Place& place) { return place.length == 0; });
    std::sort(byOffset.begin(), byOffset.end(), [](const Place& a, const Place& b) { return a.offset < b.offset; });
    // Sorted by offset, only neighbours can overlap: an entry at 50 of length 16 ends at 66, so a
    // next one at 60 rejects the file and one at 66 passes.
    for (size_t i = 1; i < byOffset.size(); ++i) {
        if (UInt64(byOffset[i - 1].offset) + byOffset[i - 1].length > byOffset[i].offset)
            return std::nullopt;
    }
    return found;
}

std::optional<AppleDouble> AppleDouble::parse(std::string_view bytes)
{
    // The whole buffer is the file, so every place checked lies within bytes.
    std::optional<std::vector<Place>> found = places(bytes, bytes.size());
    if (!found)
        return std::nullopt;
    AppleDouble file;
    for (const Place& place : *found)
        file.entries_[place.id] = std::string(bytes.substr(place.offset, place.length));
    return file;
}

std::optional<std::string> AppleDouble::serialize() const
{
    return serialize(std::nullopt);
}

std::optional<std::string> AppleDouble::serializeBeforeFork(UInt64 forkLength) const
{
    return serialize(forkLength);
}

// The resource fork goes last, where a Mac puts it so that it can grow; one
// that lies outside (outsideForkLength) only has its place in the table.
std::optional<std::string> AppleDouble::serialize(std::optional<UInt64> outsideForkLength) const
{
    std::vector<std::pair<UInt32, const std::string*>> order;
    for (const auto& [id, data] : entries_) {
        if (id != kResourceFork)
            order.emplace_back(id, &data);
    }
    const std::string* fork = entry(kResourceFork);
    // An outside fork gets a place with no data: the table counts it and the data loop skips it.
    if (fork || outsideForkLength)
        order.emplace_back(kResourceFork, outsideForkLength ? nullptr : fork);
    if (order.size() > 0xFFFF)
        return std::nullopt;

    // Data starts right after the table. Example: dates (16 bytes) and Finder information (32)
    // give a table ending at 50, dates at 50, Finder information at 66.
    UInt64 offset = kHeaderSize + kEntryDescriptorSize * order.size();
    std::string out;
    putBigEndian(out, kMagic, 4);
    putBigEndian(out, kVersion, 4);
    out.append(16, '\0');
    putBigEndian(out, UInt32(order.size()), 2);
    for (const auto& [id, data] : order) {
        UInt64 length = data ? data->size() : *outsideForkLength;
        // Offsets and lengths are 4 bytes, so each entry, an outside fork too, must end within
        // UInt32 range.
        if (offset + length > std::numeric_limits<UInt32>::max())
            return std::nullopt;
        putBigEndian(out, id, 4);
        putBigEndian(out, UInt32(offset), 4);
        putBigEndian(out, UInt32(length), 4);
        offset += length;
    }
    // Data follows in table order, so each entry lands at the offset written for it.
    for (const auto& entry : order) {
        if (entry.second)
            out += *entry.second;
    }
    return out;
}

const std::string* AppleDouble::entry(UInt32 id) const
{
    auto found = entries_.find(id);
    return found == entries_.end() ? nullptr : &found->second;
}

void AppleDouble::set(UInt32 id, std::string data)
{
    entries_[id] = std::move(data);
}

void AppleDouble::remove(UInt32 id)
{
    entries_.erase(id);
}

std::string AppleDouble::finderInfo() const
{
    const std::string* info = entry(kFinderInfo);
    // Longer entries are cut to 32 bytes; shorter or missing ones are padded with zeros.
    std::string bytes = info ? info->substr(0, kFinderInfoSize) : std::string();
    bytes.resize(kFinderInfoSize, '\0');
    return bytes;
}

void AppleDouble::setFinderInfo(const std::string& bytes)
{
    std::string info = bytes.substr(0, kFinderInfoSize);
    info.resize(kFinderInfoSize, '\0');
    const std::string* old = entry(kFinderInfo);
    // Bytes a Mac appended past the first 32 are carried over from the old entry.
    if (old && old->size() > kFinderInfoSize)
        info += old->substr(kFinderInfoSize);
    // Removed only when every byte, appended ones included, is zero.
    if (info.find_first_not_of('\0') == std::string::npos)
        remove(kFinderInfo);
    else
        set(kFinderInfo, std::move(info));
}

std::optional<UInt32> AppleDouble::creationDate() const
{
    return macDateAt(entry(kDates), 0);
}

std::optional<UInt32> AppleDouble::backupDate() const
{
    return macDateAt(entry(kDates), 8);
}

void AppleDouble::setDates(UInt32 creation, UInt32 modification, UInt32 backup)
{
    std::string dates;
    putDate(dates, creation);
    putDate(dates, modification);
    putDate(dates, backup);
    // The fourth date, access, is always written as none.
    putBigEndian(dates, UInt32(kNoDate), 4);
    set(kDates, std::move(dates));
}

bool AppleDouble::locked() const
{
    const std::string* info = entry(kFileInfo);
    return info && info->size() >= 4 && (readBigEndian(*info, 0, 4) & kLockedFlag);
}

void AppleDouble::setLocked(bool locked)
{
    const std::string* info = entry(kFileInfo);
    // A missing or short entry counts as no flags set; other flag bits are kept.
    UInt32 flags = info && info->size() >= 4 ? readBigEndian(*info, 0, 4) : 0;
    flags = locked ? flags | kLockedFlag : flags & ~kLockedFlag;
    if (flags == 0) {
        remove(kFileInfo);
        return;
    }
    std::string bytes;
    putBigEndian(bytes, flags, 4);
    set(kFileInfo, std::move(bytes));
}

} // namespace platform
