// Data is cloned where the file system can share blocks, else copied in the
// kernel (copy_file_range), else through one buffer, so memory stays flat
// whatever the file's size. The copy gets the default mode of a new file,
// never the source's.

#include "files/copy/FileCopier.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

#include "files/host/Descriptor.h"
#include "files/host/FileRanges.h"
#include "files/host/FolderListing.h"
#include "files/host/HostErrors.h"
#include "files/metadata/MacDates.h"
#include "files/metadata/MacMetadata.h"
#include "files/metadata/PartialItems.h"
#include "files/host/RegularFiles.h"
#include "files/host/VolumeTable.h"

namespace platform {

namespace {

// Clones the data where the file systems share blocks. A pair of source
// and destination file systems that refused once is not asked again, so that
// a folder of many files costs one refusal, not one per file.
bool cloneData(int from, int to, dev_t sourceDevice, dev_t destinationDevice)
{
    static std::pair<dev_t, dev_t> refusing{0, 0};
    if (refusing == std::pair(sourceDevice, destinationDevice))
        return false;
    if (ioctl(to, FICLONE, from) == 0)
        return true;
    if (errno == EOPNOTSUPP || errno == EXDEV || errno == EINVAL || errno == ENOTTY)
        refusing = {sourceDevice, destinationDevice};
    return false;
}

} // namespace

FileCopier::FileCopier(const Item& source, const MetadataSummary& metadata, const OpenFolder& folder,
                       std::string diskName, bool unseenFolder, char* buffer, size_t bufferSize)
    : source_(source), sourceMetadata_(metadata), folder_(folder), diskName_(std::move(diskName)),
      metadataName_(metadataNameOf(diskName_)), unseen_(unseenFolder), buffer_(buffer), bufferSize_(bufferSize)
{
}

OSErr FileCopier::copy()
{
    return source_.isLink() ? copyLink() : copyFile();
}

OSErr FileCopier::copyFile()
{
    int opened = -1;
    struct stat status {};
    if (OSErr err = openRegularFile(source_, O_RDONLY, &opened, &status))
        return err;
    Descriptor from(opened);
    Descriptor sameMetadata;
    AppleDouble metadata;
    metadataOfCopy(status, &sameMetadata, &metadata);
    bool withMetadata = sameMetadata.valid() || !metadata.empty();
    Draft draft;
    if (OSErr err = startDraft(&draft))
        return err;
    OSErr err = fill(from.get(), draft.file.get(), status);
    if (err == noErr && withMetadata)
        err = placeMetadata(sameMetadata.get(), metadata);
    if (err == noErr && (err = placeDraft(draft)) != noErr && withMetadata)
        unlinkat(folder_.handle, metadataName_.c_str(), 0);
    if (err != noErr)
        dropDraft(draft);
    return err;
}

// An unnamed file, linked under its name once it is whole, leaves nothing
// behind when the process dies; where the file system makes none, a file of
// a partial name is moved into place instead. In a folder that no one sees
// until it is whole, the file is written under its name at once.
OSErr FileCopier::startDraft(Draft* draft)
{
    constexpr int kNewFile = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    if (unseen_) {
        draft->named = true;
        draft->file.reset(openat(folder_.handle, diskName_.c_str(), kNewFile, 0666));
    } else {
        sweepPartialItems(folder_);
        draft->file.reset(createUnnamedFile(folder_));
        if (!draft->file.valid()) {
            draft->partial = partialItemName();
            draft->file.reset(openat(folder_.handle, draft->partial.c_str(), kNewFile, 0666));
        }
    }
    return draft->file.valid() ? OSErr(noErr) : macErrorOf(errno, HostOperation::create);
}

OSErr FileCopier::placeDraft(const Draft& draft)
{
    if (draft.named)
        return noErr;
    int placed = draft.partial.empty() ? linkUnnamedFile(draft.file.get(), folder_, diskName_)
                                       : renameat2(folder_.handle, draft.partial.c_str(), folder_.handle,
                                                   diskName_.c_str(), RENAME_NOREPLACE);
    return placed == 0 ? OSErr(noErr) : macErrorOf(errno, HostOperation::create);
}

void FileCopier::dropDraft(const Draft& draft)
{
    if (draft.named)
        unlinkat(folder_.handle, diskName_.c_str(), 0);
    else if (!draft.partial.empty())
        unlinkat(folder_.handle, draft.partial.c_str(), 0);
}

// Copies the data the source holds as it was opened, and its modification date.
OSErr FileCopier::fill(int from, int to, const struct stat& opened)
{
    SInt64 length = SInt64(opened.st_size);
    OSErr err = noErr;
    // A sparse file is copied range by range, keeping its holes.
    bool sparse = isSparse(opened.st_size, opened.st_blocks);
    if (length > 0 && (sparse || !cloneData(from, to, opened.st_dev, folder_.device))) {
        int error = sparse ? copyFileRange(from, 0, to, 0, length, buffer_, bufferSize_)
                           : copyDataRange(from, 0, to, 0, length, buffer_, bufferSize_);
        err = error ? macErrorOf(error) : OSErr(noErr);
    }
    if (err != noErr)
        return err;
    struct timespec times[2] = {{0, UTIME_OMIT}, opened.st_mtim};
    if (futimens(to, times) != 0)
        return macErrorOf(errno);
    return noErr;
}

// The copy's metadata: the source's metadata file itself where the copy
// keeps all of it (sameMetadata, to be copied as it is), else the source's
// metadata without its lock and with its creation date where the copy, born
// now with the source's modification date, would show another. Neither where
// the copy has none.
void FileCopier::metadataOfCopy(const struct stat& opened, Descriptor* sameMetadata, AppleDouble* metadata)
{
    const MetadataSummary& summary = sourceMetadata_;
    UInt32 creation = creationDateOf(source_, summary.entries);
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    bool sameCreation = creation == creationDateOf(now, opened);
    bool hasMetadata = !summary.entries.empty() || summary.resourceForkLength;
    if (hasMetadata && sameCreation && !summary.entries.locked()) {
        struct stat file {};
        sameMetadata->reset(openMetadataFile(source_, &file));
        sameMetadataLength_ = SInt64(file.st_size);
        if (sameMetadata->valid())
            return;
    }
    if (!hasMetadata && sameCreation)
        return;
    *metadata = metadataBesideFork(source_, &sourceFork_);
    metadata->setLocked(false);
    if (!sameCreation)
        metadata->setDates(creation, modificationDateOf(opened), metadata->backupDate().value_or(0));
}

// Puts the copy's metadata in place where its name is free: the source's
// file copied as it is (from, where it is open) or the metadata written
// anew. Metadata that an item of the same name left behind is replaced;
// beside an existing item nothing is touched. (What ended copies left in the
// folder, the sweep before the copy has removed.)
OSErr FileCopier::placeMetadata(int from, const AppleDouble& metadata)
{
    if (!unseen_ && nameTaken())
        return dupFNErr;
    int error = placeNewFile(from, metadata);
    if (error == EEXIST) {
        unlinkat(folder_.handle, metadataName_.c_str(), 0);
        error = placeNewFile(from, metadata);
    }
    forgetFolderListing(folder_.device, folder_.inode);
    return error ? macErrorOf(error, HostOperation::create) : OSErr(noErr);
}

// Puts a new file in place under the metadata's name where that name is
// free, as the copy itself is put in place (in a folder no one sees yet,
// written under that name at once). 0 or an errno.
// The source's fork is copied in bounded steps that keep its holes, never
// read whole.
int FileCopier::placeNewFile(int from, const AppleDouble& metadata) const
{
    auto write = [&](int to) {
        if (from >= 0)
            return copyFileRange(from, 0, to, 0, off_t(sameMetadataLength_), buffer_, bufferSize_);
        return writeCompanion(to, metadata, sourceFork_ ? &*sourceFork_ : nullptr);
    };
    if (unseen_) {
        Descriptor file(openat(folder_.handle, metadataName_.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        int error = file.valid() ? write(file.get()) : errno;
        if (file.valid() && error)
            unlinkat(folder_.handle, metadataName_.c_str(), 0);
        return error;
    }
    Descriptor file(createUnnamedFile(folder_));
    if (!file.valid())
        return placeFile(folder_.handle, "", metadataName_, write, true);
    if (int error = write(file.get()))
        return error;
    return linkUnnamedFile(file.get(), folder_, metadataName_) == 0 ? 0 : errno;
}

bool FileCopier::nameTaken() const
{
    struct stat existing {};
    return fstatat(folder_.handle, diskName_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
}

// A link is made under its name in one step, which fails where the name is
// taken.
OSErr FileCopier::copyLink()
{
    std::vector<char> target(std::max<size_t>(size_t(source_.info.st_size) + 1, PATH_MAX));
    ssize_t length = readlinkat(source_.atFolder(), source_.atName(), target.data(), target.size() - 1);
    if (length < 0)
        return macErrorOf(errno);
    target[size_t(length)] = '\0';
    if (symlinkat(target.data(), folder_.handle, diskName_.c_str()) != 0)
        return macErrorOf(errno, HostOperation::create);
    struct timespec times[2] = {{0, UTIME_OMIT}, source_.info.st_mtim};
    utimensat(folder_.handle, diskName_.c_str(), times, AT_SYMLINK_NOFOLLOW);
    return noErr;
}

} // namespace platform
