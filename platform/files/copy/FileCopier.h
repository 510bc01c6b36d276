#pragma once
// Copies one item, a regular file or a symbolic link, into a folder under a
// disk name, all or nothing. A file is written unnamed, or under a partial
// name (see PartialItems), and given its name only where that name is free,
// so a copy never takes the place of an existing item, and a copy that fails
// or whose process dies leaves nothing under the item's name. The file's
// metadata (see MacMetadata) is put in place before it, so the copy has it
// from its first moment. In a new folder that no one sees until it is whole
// (see FolderBuild), the file and its metadata are written under their names
// at once. Any other kind of item is refused without being opened.

#include <sys/stat.h>

#include <optional>
#include <string>

#include "core/MacTypes.h"
#include "files/metadata/AppleDouble.h"
#include "files/host/Descriptor.h"
#include "files/host/ItemLocator.h"
#include "files/metadata/MacMetadata.h"
#include "files/host/VolumeTable.h"

namespace platform {

class FileCopier {
public:
    // metadata is the source's, as metadataSummaryOf gives it. buffer may be
    // null; then a buffer of the copier's own is used when the data has to
    // pass through memory.
    FileCopier(const Item& source, const MetadataSummary& metadata, const OpenFolder& folder, std::string diskName,
               bool unseenFolder, char* buffer, size_t bufferSize);

    OSErr copy();

private:
    // The file being written, until it has its name.
    struct Draft {
        Descriptor file;
        std::string partial; // its partial name, where it has one
        bool named = false;  // written under its name in an unseen folder
    };

    OSErr copyFile();
    OSErr startDraft(Draft* draft);
    OSErr placeDraft(const Draft& draft);
    void dropDraft(const Draft& draft);
    OSErr copyLink();
    OSErr fill(int from, int to, const struct stat& opened);
    void metadataOfCopy(const struct stat& opened, Descriptor* sameMetadata, AppleDouble* metadata);
    OSErr placeMetadata(int from, const AppleDouble& metadata);
    int placeNewFile(int from, const AppleDouble& metadata) const;
    bool nameTaken() const;

    const Item& source_;
    const MetadataSummary& sourceMetadata_;
    SInt64 sameMetadataLength_ = 0;
    std::optional<ForkInFile> sourceFork_;
    const OpenFolder& folder_;
    std::string diskName_;
    std::string metadataName_;
    bool unseen_;
    char* buffer_;
    size_t bufferSize_;
};

} // namespace platform
