/*
 * Copies byte ranges between host files: copyDataRange tries copy_file_range and falls back to
 * pread and pwrite through the caller's buffer or its own 64 KiB one, while copyFileRange walks a
 * sparse source's data extents with SEEK_DATA and SEEK_HOLE, passes each to copyDataRange, then
 * extends the destination over a trailing hole.
 */
#include "files/host/FileRanges.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>


namespace platform {

namespace {

constexpr size_t kOwnBufferSize = 64 * 1024;

} // namespace

int copyDataRange(int source, off_t from, int destination, off_t to, off_t length, char* buffer, size_t bufferSize)
{
    off_t done = 0;
    while (done < length) {
        loff_t in = from + done;
        loff_t out = to + done;
        ssize_t moved = copy_file_range(source, &in, destination, &out, size_t(length - done), 0);
        if (moved < 0 && errno == EINTR)
            continue;
        // These errors mean the kernel cannot copy between this pair, so the rest goes through the
        // buffer; any other error is returned.
        if (moved < 0 && errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP &&
            errno != EBADF)
            return errno;
        // Zero means the source ended or nothing moved; the buffer loop then finds out which.
        if (moved <= 0)
            break;
        done += moved;
    }
    std::vector<char> own;
    if (done < length && (!buffer || bufferSize == 0)) {
        own.resize(kOwnBufferSize);
        buffer = own.data();
        bufferSize = own.size();
    }
    while (done < length) {
        ssize_t got = pread(source, buffer, size_t(std::min<off_t>(off_t(bufferSize), length - done)), from + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        // A source shorter than length ends the copy with success and what it had.
        if (got == 0)
            break;
        for (ssize_t written = 0; written < got;) {
            ssize_t put = pwrite(destination, buffer + written, size_t(got - written), to + done + written);
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                return errno;
            written += put;
        }
        done += got;
    }
    return 0;
}

bool isSparse(off_t length, blkcnt_t blocks)
{
    // st_blocks counts 512-byte units: a 1 MiB file with 8 blocks is sparse, one with 2048 is not.
    return blocks * 512 < length;
}

int copyFileRange(int source, off_t from, int destination, off_t to, off_t length, char* buffer, size_t bufferSize)
{
    struct stat status {};
    if (fstat(source, &status) != 0)
        return errno;
    if (!isSparse(status.st_size, status.st_blocks))
        return copyDataRange(source, from, destination, to, length, buffer, bufferSize);
    off_t end = std::min<off_t>(from + length, status.st_size);
    for (off_t at = from; at < end;) {
        off_t data = lseek(source, at, SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            break; // only a hole is left
        // Where SEEK_DATA fails for another reason, the rest is copied as if it were all data.
        if (data < 0)
            return copyDataRange(source, at, destination, to + (at - from), end - at, buffer, bufferSize);
        if (data >= end)
            break;
        off_t hole = lseek(source, data, SEEK_HOLE);
        if (hole < 0)
            hole = end;
        hole = std::min(hole, end);
        if (int error = copyDataRange(source, data, destination, to + (data - from), hole - data, buffer, bufferSize))
            return error;
        at = hole;
    }
    // A hole at the end is no data to write: the destination is made as long.
    struct stat made {};
    if (fstat(destination, &made) != 0)
        return errno;
    // Copying 1 MiB whose last 512 KiB is a hole writes only 512 KiB, so ftruncate grows a new
    // destination to 1 MiB.
    if (made.st_size < to + (end - from) && ftruncate(destination, to + (end - from)) != 0)
        return errno;
    return 0;
}

} // namespace platform
