/*
 * Reads and writes an item's AppleDouble companion and falls back to its attribute metadata when
 * no companion can be read. readMetadata and readCompanion open the companion through
 * openMetadataFile, read a first block, widen it to the whole entry table and cut each entry to a
 * limit; the resource fork can stay in its file as a ForkInFile. Writers build the new companion
 * with placeFile under a partial name and rename it over the old one. They then forget the
 * remembered catalog item and the folder listing, because both describe the old state.
 * changeMetadata writes only when its change alters something, and it copies an in-file fork
 * across instead of loading it.
 */
#include "files/metadata/MacMetadata.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <functional>

#include "files/host/Descriptor.h"
#include "files/metadata/AttributeMetadata.h"
#include "files/host/FileRanges.h"
#include "files/host/FolderListing.h"
#include "files/metadata/MacDates.h"
#include "files/metadata/PartialItems.h"
#include "files/metadata/RecentCatalogItem.h"
#include "files/host/VolumeTable.h"

namespace platform {

namespace {

// The first read of a companion: its header, table and small entries.
constexpr size_t kFirstRead = 4096;
constexpr size_t kLargestSummaryEntry = 64 * 1024;

// Where an item's companion lies: a name inside an open folder, or (with
// AT_FDCWD) a path made of a folder prefix and a name.
struct Place {
    // With AT_FDCWD, prefix and name together form a path; otherwise name is relative to this open
    // folder.
    int folder = AT_FDCWD;
    std::string prefix;
    std::string name;
};

// There are three cases: an item reached through an open folder is named inside it, a volume root
// keeps "._." inside its own path, and any other item gets the companion name of its last
// component under its parent's path.
Place placeOf(const Item& item)
{
    if (item.folderHandle >= 0)
        return {item.folderHandle, "", metadataNameOf(item.diskName)};
    if (item.parID == fsRtParID)
        return {AT_FDCWD, childPathOf(item.path, ""), "._."};
    return {AT_FDCWD, childPathOf(parentPathOf(item.path), ""), metadataNameOf(lastComponentOf(item.path))};
}

// Reads length bytes at offset; false when the file gives fewer.
bool readAt(int descriptor, UInt64 offset, size_t length, std::string* bytes)
{
    bytes->resize(length);
    // pread may return fewer bytes than asked, so the loop continues until length is reached.
    // EINTR is retried, while end of file or an error fails the read.
    for (size_t done = 0; done < length;) {
        ssize_t got = pread(descriptor, bytes->data() + done, length - done, off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    return true;
}

// The companion's entries, each cut to at most largestEntry bytes; the
// resource fork's bytes only with withFork. Nothing when there is no
// readable companion. forkInFile, where given, receives the companion kept
// open and the fork's place in it, where it has a fork.
std::optional<AppleDouble> readCompanion(const Item& item, bool withFork, size_t largestEntry,
                                         std::optional<SInt64>* forkLength,
                                         std::optional<ForkInFile>* forkInFile = nullptr)
{
    struct stat info {};
    Descriptor companion(openMetadataFile(item, &info));
    if (!companion.valid())
        return std::nullopt;
    UInt64 size = UInt64(info.st_size);
    std::string head;
    // The first read takes at most kFirstRead bytes, or the whole file when it is smaller.
    if (!readAt(companion.get(), 0, size_t(std::min<UInt64>(size, kFirstRead)), &head))
        return std::nullopt;
    std::optional<size_t> table = AppleDouble::tableSize(head);
    // A table larger than the first read but within the file is read again from 0. For example, a
    // 6000-byte table in a 10000-byte file makes head 6000 bytes.
    if (table && *table > head.size() && *table <= size && !readAt(companion.get(), 0, *table, &head))
        return std::nullopt;
    std::optional<std::vector<AppleDouble::Place>> places = AppleDouble::places(head, size);
    if (!places)
        return std::nullopt;

    AppleDouble metadata;
    for (const AppleDouble::Place& entry : *places) {
        // The fork's length is reported even when its bytes are skipped. Its place is recorded
        // with an empty descriptor that is filled in below.
        if (entry.id == AppleDouble::kResourceFork) {
            *forkLength = SInt64(entry.length);
            if (forkInFile)
                *forkInFile = ForkInFile{Descriptor(), entry.offset, entry.length};
            if (!withFork)
                continue;
        }
        // With largestEntry set to SIZE_MAX, entries are taken whole.
        size_t length = std::min<size_t>(entry.length, largestEntry);
        std::string data;
        // An entry that lies inside the bytes already read is taken from them, with no second
        // read.
        if (UInt64(entry.offset) + length <= head.size())
            data = head.substr(entry.offset, length);
        else if (!readAt(companion.get(), entry.offset, length, &data))
            return std::nullopt;
        metadata.set(entry.id, std::move(data));
    }
    // The companion's descriptor passes to forkInFile only after every entry has been read, and
    // only where a fork entry was found.
    if (forkInFile && *forkInFile)
        (*forkInFile)->file = std::move(companion);
    return metadata;
}

// A listing kept of the folder no longer tells which items have metadata.
void forgetListingAt(const Place& place)
{
    struct stat folder {};
    // Without an open folder, the prefix's path names the folder whose listing is forgotten.
    if ((place.folder >= 0 ? fstat(place.folder, &folder) : stat(place.prefix.c_str(), &folder)) == 0)
        forgetFolderListing(folder.st_dev, folder.st_ino);
}

// Puts a companion that write makes in place of the item's old.
int replaceCompanion(const Item& item, const std::function<int(int)>& write)
{
    // The remembered catalog item is dropped before writing, because its summary would describe
    // the old companion.
    forgetCatalogItem();
    Place place = placeOf(item);
    // noReplace is false so that the new companion takes the old one's name.
    int error = placeFile(place.folder, place.prefix, place.name, write, false);
    if (error == 0)
        forgetListingAt(place);
    return error;
}

// The item's metadata: its companion's, else what its attributes hold (see
// AttributeMetadata).
std::optional<AppleDouble> readMetadata(const Item& item, bool withFork, size_t largestEntry,
                                        std::optional<SInt64>* forkLength)
{
    if (item.isLink())
        return std::nullopt;
    // The companion is tried unless hasMetadata says false. An unreadable companion also falls
    // through to the attributes.
    if (item.hasMetadata != false) {
        if (std::optional<AppleDouble> read = readCompanion(item, withFork, largestEntry, forkLength))
            return read;
    }
    return attributeMetadataOf(item, withFork, forkLength);
}

} // namespace

MetadataSummary metadataSummaryOf(const Item& item)
{
    MetadataSummary summary;
    std::optional<SInt64> forkLength;
    // Entries are cut to 64 KiB and the fork is left out; only its length is kept. An item with
    // nothing to read gives an empty summary.
    if (std::optional<AppleDouble> read = readMetadata(item, false, kLargestSummaryEntry, &forkLength)) {
        summary.entries = std::move(*read);
        summary.resourceForkLength = forkLength;
    }
    return summary;
}

AppleDouble metadataOf(const Item& item)
{
    std::optional<SInt64> forkLength;
    // With withFork set and no size limit, every entry comes back whole, and an unreadable item
    // gives empty metadata.
    return readMetadata(item, true, SIZE_MAX, &forkLength).value_or(AppleDouble());
}

int openMetadataFile(const Item& item, struct stat* status)
{
    Place place = placeOf(item);
    std::string path = place.prefix + place.name;
    // O_NOFOLLOW refuses a symbolic link and O_NONBLOCK keeps the open of a FIFO from waiting. The
    // S_ISREG check below then turns away anything but a regular file.
    Descriptor file(openat(place.folder, path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (!file.valid() || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    if (status)
        *status = info;
    // The caller owns the descriptor returned and must close it.
    return file.release();
}

AppleDouble metadataBesideFork(const Item& item, std::optional<ForkInFile>* fork)
{
    // The fork is reset so that the caller sees one only when the companion holds one.
    fork->reset();
    std::optional<SInt64> forkLength;
    if (item.isLink())
        return AppleDouble();
    if (item.hasMetadata != false) {
        // withFork is false here, so the companion's fork stays in its file and is not read into
        // memory.
        if (std::optional<AppleDouble> read = readCompanion(item, false, SIZE_MAX, &forkLength, fork))
            return *read;
    }
    // Attributes keep no fork in a file: theirs comes along in memory.
    return attributeMetadataOf(item, true, &forkLength).value_or(AppleDouble());
}

int writeCompanion(int to, const AppleDouble& metadata, const ForkInFile* fork)
{
    // With a fork, the head is serialized to leave room for fork->length bytes after it, and the
    // fork is then copied in right behind it. Metadata too large to serialize gives EFBIG.
    std::optional<std::string> head = fork ? metadata.serializeBeforeFork(fork->length) : metadata.serialize();
    if (!head)
        return EFBIG;
    if (int error = writeWhole(to, *head))
        return error;
    if (!fork)
        return 0;
    // The fork's bytes are copied from their place in the old companion to the offset just after
    // the new head.
    return copyFileRange(fork->file.get(), off_t(fork->offset), to, off_t(head->size()), off_t(fork->length));
}

int changeMetadata(const Item& item, const std::function<void(AppleDouble&)>& change)
{
    std::optional<ForkInFile> fork;
    AppleDouble metadata = metadataBesideFork(item, &fork);
    // A copy is kept so that a change which alters nothing writes nothing.
    AppleDouble old = metadata;
    change(metadata);
    if (metadata == old)
        return 0;
    // When there is no in-file fork, the metadata holds everything, including any fork taken from
    // the attributes, and is written whole.
    if (!fork)
        return writeMetadata(item, metadata);
    return replaceCompanion(item, [&](int to) { return writeCompanion(to, metadata, &*fork); });
}

int resourceForkOf(const Item& item, std::optional<std::string>* fork)
{
    fork->reset();
    // An item known to have no companion has no fork to read; that is not an error.
    if (item.isLink() || item.hasMetadata == false)
        return 0;
    std::optional<SInt64> length;
    std::optional<ForkInFile> place;
    // The 64 KiB limit applies only to the other entries; the fork stays in the file for the read
    // below.
    if (!readCompanion(item, false, kLargestSummaryEntry, &length, &place) || !place)
        return 0;
    // The size is checked before any fork bytes are read, so an oversized fork costs no memory.
    if (place->length > kLargestResourceFork)
        return EFBIG;
    std::string bytes;
    if (!readAt(place->file.get(), place->offset, place->length, &bytes))
        return 0; // shorter than it says: no fork to be read
    *fork = std::move(bytes);
    return 0;
}

int setResourceFork(const Item& item, const std::string& bytes)
{
    std::optional<ForkInFile> old;
    // metadataBesideFork leaves out a companion's fork, so the old fork is never read before it is
    // replaced.
    AppleDouble metadata = metadataBesideFork(item, &old);
    metadata.set(AppleDouble::kResourceFork, bytes);
    return writeMetadata(item, metadata);
}

AppleDouble metadataOfHostFile(const std::string& path)
{
    Item item;
    item.path = path;
    readStatus(&item);
    return metadataOf(item);
}

int writeMetadata(const Item& item, const AppleDouble& metadata)
{
    // Non-empty metadata replaces the companion. Empty metadata removes both the companion and the
    // attribute metadata.
    if (!metadata.empty()) {
        std::optional<std::string> bytes = metadata.serialize();
        if (!bytes)
            return EFBIG;
        return replaceCompanion(item, [&](int to) { return writeWhole(to, *bytes); });
    }
    forgetCatalogItem();
    removeAttributeMetadata(item);
    Place place = placeOf(item);
    std::string path = place.prefix + place.name;
    // A name too long for a companion beside it has none to remove.
    if (unlinkat(place.folder, path.c_str(), 0) != 0)
        return errno == ENOENT || errno == ENAMETOOLONG ? 0 : errno;
    // The listing is forgotten only after a companion was actually removed.
    forgetListingAt(place);
    return 0;
}

int removeMetadata(const Item& item)
{
    return writeMetadata(item, AppleDouble());
}

int placeFile(int folder, const std::string& prefix, const std::string& name, const std::string& bytes,
              bool noReplace)
{
    return placeFile(folder, prefix, name, [&](int to) { return writeWhole(to, bytes); }, noReplace);
}

int placeFile(int folder, const std::string& prefix, const std::string& name, const std::function<int(int)>& write,
              bool noReplace)
{
    // The partial item lies in the same folder as its target, so that the rename below moves it
    // within one folder.
    std::string partial = prefix + partialItemName();
    std::string path = prefix + name;
    // An overlong name is refused before any partial file is created.
    if (name.size() > NAME_MAX)
        return ENAMETOOLONG;
    // O_EXCL makes creation fail if a partial item of this name already exists, rather than
    // writing into it.
    int descriptor = openat(folder, partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return errno;
    int error = write(descriptor);
    // A failure to close counts, except for EINTR, but it never hides an earlier write error.
    if (close(descriptor) != 0 && error == 0 && errno != EINTR)
        error = errno;
    // With noReplace, RENAME_NOREPLACE makes the rename fail with EEXIST when the name is taken.
    if (error == 0 &&
        renameat2(folder, partial.c_str(), folder, path.c_str(), noReplace ? RENAME_NOREPLACE : 0) != 0)
        error = errno;
    // On any failure the partial file is removed, so the old item stays as it was.
    if (error != 0)
        unlinkat(folder, partial.c_str(), 0);
    return error;
}

UInt32 creationDateOf(const Item& item, const AppleDouble& metadata)
{
    // A creation date in the companion takes precedence over the one the host shows.
    return metadata.creationDate().value_or(creationDateOf(item.birth, item.info));
}

} // namespace platform
