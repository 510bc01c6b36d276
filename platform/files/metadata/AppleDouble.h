#pragma once
// The AppleDouble format, version 2: the Mac metadata of one item in a file
// of its own, as a Mac writes it beside an item on a foreign volume.
//
// Big-endian throughout: magic 0x00051607, version 0x00020000, 16 bytes of
// filler, a 2-byte count of entries, then per entry its ID, offset and length
// (4 bytes each), then the entries' data. The entries this platform reads and
// writes: the resource fork (2), the Finder comment (4), the dates (8: creation,
// modification, backup and access, signed seconds since 2000, 0x80000000 for
// none), the Finder information (9: 32 bytes; a Mac may append more, which is
// kept) and the Macintosh file information (10: 4 bytes of flags, bit 0 the
// lock). Entries of other IDs are kept as they are.
//
// The bytes may come from anywhere (a payload copied from a Mac): a header
// that is not AppleDouble version 2, an entry reaching past the end, entries
// overlapping the table or each other, or an ID given twice make the whole
// file unreadable, so that nothing of it is taken.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/MacTypes.h"

namespace platform {

class AppleDouble {
public:
    enum : UInt32 { kResourceFork = 2, kComment = 4, kDates = 8, kFinderInfo = 9, kFileInfo = 10 };
    static constexpr size_t kHeaderSize = 26;
    static constexpr size_t kFinderInfoSize = 32;

    // Where an entry's data lies in the file.
    struct Place {
        UInt32 id;
        UInt32 offset;
        UInt32 length;
    };

    // The size of the header and the entry table, read from the first
    // kHeaderSize bytes; nothing when they are not AppleDouble version 2.
    static std::optional<size_t> tableSize(std::string_view header);
    // The entries of a file of fileSize bytes, checked against that size,
    // from its first bytes (the header and the table at least).
    static std::optional<std::vector<Place>> places(std::string_view head, UInt64 fileSize);
    // A whole file; nothing when it is malformed.
    static std::optional<AppleDouble> parse(std::string_view bytes);
    // The file; nothing when an entry is too large for the format.
    std::optional<std::string> serialize() const;
    // The file up to a resource fork of forkLength bytes that the caller
    // appends itself (any fork held here is left out).
    std::optional<std::string> serializeBeforeFork(UInt64 forkLength) const;

    bool empty() const { return entries_.empty(); }
    bool operator==(const AppleDouble&) const = default;
    // An entry's data; null when absent.
    const std::string* entry(UInt32 id) const;
    void set(UInt32 id, std::string data);
    void remove(UInt32 id);

    // The 32 bytes of Finder information, zeros when absent. Setting all
    // zeros removes the entry unless the Mac appended more to it.
    std::string finderInfo() const;
    void setFinderInfo(const std::string& bytes);
    // Mac dates (seconds since 1904); nothing where the file records none.
    std::optional<UInt32> creationDate() const;
    std::optional<UInt32> backupDate() const;
    void setDates(UInt32 creation, UInt32 modification, UInt32 backup);
    bool locked() const;
    void setLocked(bool locked);

private:
    std::optional<std::string> serialize(std::optional<UInt64> outsideForkLength) const;

    std::map<UInt32, std::string> entries_;
};

} // namespace platform
