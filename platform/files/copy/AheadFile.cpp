/*
 * Copies one regular file from a source folder into a destination folder, either under its own
 * name or as an unnamed O_TMPFILE. copyPlainly opens the source and records its status, then
 * copyOpened creates the copy, fills it and calls finish, which sets whole. drop removes a named
 * copy this object made.
 */
#include "files/copy/AheadFile.h"

#include <fcntl.h>
#include <unistd.h>

#include "files/host/FileRanges.h"

namespace platform {

bool AheadFile::create(int to)
{
    if (named) {
        // O_EXCL fails where the name exists, so made is true only for a file created here, and
        // drop never removes another item.
        copy.reset(openat(to, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        made = copy.valid();
    } else {
        copy.reset(openat(to, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    }
    return copy.valid();
}

void AheadFile::finish()
{
    struct timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
    // A failed time change leaves whole false.
    if (keepsTime && futimens(copy.get(), times) != 0)
        return;
    whole = true;
}

void AheadFile::drop(int to)
{
    if (made)
        unlinkat(to, name.c_str(), 0);
    made = false;
    whole = false;
    copy.reset(-1);
}

void copyPlainly(AheadFile& file, int from, int to)
{
    Descriptor source(openat(from, file.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (source.valid() && fstat(source.get(), &file.source) == 0)
        copyOpened(file, source.get(), to);
}

void copyOpened(AheadFile& file, int source, int to)
{
    if (!S_ISREG(file.source.st_mode) || !file.create(to))
        return;
    off_t length = file.source.st_size;
    // An empty source skips copying; any nonzero result leaves whole false.
    if (length > 0 && (isSparse(length, file.source.st_blocks)
                           ? copyFileRange(source, 0, file.copy.get(), 0, length)
                           : copyDataRange(source, 0, file.copy.get(), 0, length)) != 0)
        return;
    file.finish();
    // An unnamed copy keeps its descriptor open, the only way to reach it.
    if (file.named)
        file.copy.reset(-1);
}

bool fitsInMemory(const struct stat& status, size_t most)
{
    return S_ISREG(status.st_mode) && size_t(status.st_size) <= most && !isSparse(status.st_size, status.st_blocks);
}

} // namespace platform
