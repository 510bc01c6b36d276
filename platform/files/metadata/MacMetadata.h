#pragma once
// The Mac metadata that Linux lacks (resource fork, Finder information,
// comment, creation and backup dates, lock state), kept where a Mac keeps it
// on a foreign volume: in an AppleDouble file named "._" followed by the
// item's disk name, beside the item; a volume's root keeps its own in "._."
// inside it. An item has such a file only while it has something to keep
// there. Every name beginning with "._" belongs to this store: the File
// Manager lists none that holds metadata and takes none as an item's name.
// An item without such a file is read with the metadata its extended
// attributes hold, where it has them (see AttributeMetadata).
//
// A companion is read only from a regular file, without following a link
// and without waiting on anything, and is taken whole or not at all (see
// AppleDouble). It is written whole under a partial name and moved into
// place, so a reader finds the old metadata or the new, never half of it.

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>

#include "core/MacTypes.h"
#include "files/metadata/AppleDouble.h"
#include "files/host/Descriptor.h"
#include "files/host/ItemLocator.h"
#include "files/host/MacNames.h"

namespace platform {

// What the catalog asks of an item: every entry but the resource fork, each
// at most 64 KiB, and the fork's length (nothing when it has no fork). Never
// to be written back: writers read the whole companion.
struct MetadataSummary {
    AppleDouble entries;
    std::optional<SInt64> resourceForkLength;
};
MetadataSummary metadataSummaryOf(const Item& item);
// The item's whole companion; empty when it has none or it is unreadable.
AppleDouble metadataOf(const Item& item);
// The largest resource fork a Mac file can have, and so the largest read
// whole into memory.
constexpr size_t kLargestResourceFork = 16 * 1024 * 1024;
// The item's resource fork read whole (nothing when it has none), never more
// than the fork's own length: 0, or EFBIG (nothing read) for a fork larger
// than kLargestResourceFork.
int resourceForkOf(const Item& item, std::optional<std::string>* fork);
// Puts a resource fork in place of the item's old one, which is not read,
// keeping its other metadata. 0 or an errno.
int setResourceFork(const Item& item, const std::string& bytes);
// The item's metadata file opened to read, where it is a regular file; -1
// otherwise. Whether it is well formed, metadataSummaryOf tells. status,
// where given, receives the status of the file opened.
int openMetadataFile(const Item& item, struct stat* status = nullptr);
// The same for a file named by its host path, for the platform's own use.
AppleDouble metadataOfHostFile(const std::string& path);
// Puts the metadata in place of the item's old; empty metadata removes the
// companion. 0 or an errno (ENAMETOOLONG where the item's name leaves no
// room for its companion's).
int writeMetadata(const Item& item, const AppleDouble& metadata);
int removeMetadata(const Item& item);

// A companion's resource fork, left in its file: copied from there in
// bounded steps that keep its holes, never read whole.
struct ForkInFile {
    Descriptor file;
    UInt32 offset = 0;
    UInt32 length = 0;
};
// The item's metadata but its resource fork, which fork receives where the
// item's companion has one; an item without a companion gives what its
// attributes hold, their fork with it. Empty when it has neither.
AppleDouble metadataBesideFork(const Item& item, std::optional<ForkInFile>* fork);
// Writes a companion into the new empty file to: the metadata, and the fork
// copied from its file where one is given. 0 or an errno.
int writeCompanion(int to, const AppleDouble& metadata, const ForkInFile* fork);
// Changes the item's metadata: change receives every entry but the resource
// fork, which the new companion keeps as it was. Nothing is written where
// change leaves the metadata as it was. 0 or an errno.
int changeMetadata(const Item& item, const std::function<void(AppleDouble&)>& change);

// Writes bytes under a partial name in the folder (AT_FDCWD: a path
// prefix's folder) and moves them to name: with noReplace only where that
// name is free, else in place of what it names. 0 or an errno.
int placeFile(int folder, const std::string& prefix, const std::string& name, const std::string& bytes,
              bool noReplace);
// The same with the bytes that write puts into the file it is given.
int placeFile(int folder, const std::string& prefix, const std::string& name, const std::function<int(int)>& write,
              bool noReplace);

// The creation date: the companion's, else the host's (see MacDates).
UInt32 creationDateOf(const Item& item, const AppleDouble& metadata);

} // namespace platform
