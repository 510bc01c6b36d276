#include "files/metadata/MacMetadata.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "files/host/Descriptor.h"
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
    int folder = AT_FDCWD;
    std::string prefix;
    std::string name;
};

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
// readable companion.
std::optional<AppleDouble> readCompanion(const Item& item, bool withFork, size_t largestEntry,
                                         std::optional<SInt64>* forkLength)
{
    struct stat info {};
    Descriptor companion(openMetadataFile(item, &info));
    if (!companion.valid())
        return std::nullopt;
    UInt64 size = UInt64(info.st_size);
    std::string head;
    if (!readAt(companion.get(), 0, size_t(std::min<UInt64>(size, kFirstRead)), &head))
        return std::nullopt;
    std::optional<size_t> table = AppleDouble::tableSize(head);
    if (table && *table > head.size() && *table <= size && !readAt(companion.get(), 0, *table, &head))
        return std::nullopt;
    std::optional<std::vector<AppleDouble::Place>> places = AppleDouble::places(head, size);
    if (!places)
        return std::nullopt;

    AppleDouble metadata;
    for (const AppleDouble::Place& entry : *places) {
        if (entry.id == AppleDouble::kResourceFork) {
            *forkLength = SInt64(entry.length);
            if (!withFork)
                continue;
        }
        size_t length = std::min<size_t>(entry.length, largestEntry);
        std::string data;
        if (UInt64(entry.offset) + length <= head.size())
            data = head.substr(entry.offset, length);
        else if (!readAt(companion.get(), entry.offset, length, &data))
            return std::nullopt;
        metadata.set(entry.id, std::move(data));
    }
    return metadata;
}

} // namespace

bool isMetadataFile(int folder, const std::string& diskName)
{
    if (!isMetadataName(diskName))
        return false;
    Descriptor file(openat(folder, diskName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    std::string header;
    return file.valid() && fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode) &&
           readAt(file.get(), 0, AppleDouble::kHeaderSize, &header) && AppleDouble::tableSize(header);
}

MetadataSummary metadataSummaryOf(const Item& item)
{
    MetadataSummary summary;
    if (item.isLink() || item.hasMetadata == false)
        return summary;
    std::optional<SInt64> forkLength;
    if (std::optional<AppleDouble> read = readCompanion(item, false, kLargestSummaryEntry, &forkLength)) {
        summary.entries = std::move(*read);
        summary.resourceForkLength = forkLength;
    }
    return summary;
}

AppleDouble metadataOf(const Item& item)
{
    if (item.isLink() || item.hasMetadata == false)
        return AppleDouble();
    std::optional<SInt64> forkLength;
    return readCompanion(item, true, SIZE_MAX, &forkLength).value_or(AppleDouble());
}

int openMetadataFile(const Item& item, struct stat* status)
{
    Place place = placeOf(item);
    std::string path = place.prefix + place.name;
    Descriptor file(openat(place.folder, path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (!file.valid() || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    if (status)
        *status = info;
    return file.release();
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
    forgetCatalogItem();
    Place place = placeOf(item);
    int error = 0;
    if (metadata.empty()) {
        std::string path = place.prefix + place.name;
        if (unlinkat(place.folder, path.c_str(), 0) != 0)
            return errno == ENOENT ? 0 : errno;
    } else {
        std::optional<std::string> bytes = metadata.serialize();
        if (!bytes)
            return EFBIG;
        error = placeFile(place.folder, place.prefix, place.name, *bytes, false);
    }
    // A listing kept of the folder no longer tells which items have metadata.
    struct stat folder {};
    if (error == 0 && (place.folder >= 0 ? fstat(place.folder, &folder) : stat(place.prefix.c_str(), &folder)) == 0)
        forgetFolderListing(folder.st_dev, folder.st_ino);
    return error;
}

int removeMetadata(const Item& item)
{
    return writeMetadata(item, AppleDouble());
}

int placeFile(int folder, const std::string& prefix, const std::string& name, const std::string& bytes,
              bool noReplace)
{
    std::string partial = prefix + partialItemName();
    std::string path = prefix + name;
    if (name.size() > NAME_MAX)
        return ENAMETOOLONG;
    int descriptor = openat(folder, partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return errno;
    int error = writeWhole(descriptor, bytes);
    if (close(descriptor) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error == 0 &&
        renameat2(folder, partial.c_str(), folder, path.c_str(), noReplace ? RENAME_NOREPLACE : 0) != 0)
        error = errno;
    if (error != 0)
        unlinkat(folder, partial.c_str(), 0);
    return error;
}

UInt32 creationDateOf(const Item& item, const AppleDouble& metadata)
{
    return metadata.creationDate().value_or(creationDateOf(item.birth, item.info));
}

} // namespace platform
