/*
 * appendLocked on a path opens the file and checks it, then hands it to appendLocked on the
 * descriptor, which takes a whole-file write lock, writes the line with its end and lets go.
 * reportUnwritable keeps a set for the process so each subject is reported once.
 */
#include "core/LockedAppend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

namespace platform {

void lockForWriting(int descriptor)
{
    struct flock whole {};
    // With l_start and l_len left at zero the lock covers the whole file, including what is
    // appended later.
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    // F_SETLKW waits for another process's lock; a signal that interrupts the wait starts it
    // again.
    while (::fcntl(descriptor, F_SETLKW, &whole) != 0 && errno == EINTR) {
    }
}

void unlock(int descriptor)
{
    struct flock whole {};
    whole.l_type = F_UNLCK;
    whole.l_whence = SEEK_SET;
    ::fcntl(descriptor, F_SETLK, &whole);
}

int appendLocked(int descriptor, const std::string& line)
{
    std::string text = line + "\n";
    lockForWriting(descriptor);
    int error = 0;
    for (size_t done = 0; done < text.size() && error == 0;) {
        ssize_t written = ::write(descriptor, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes becomes EIO, so the loop cannot spin without progress.
        if (written <= 0)
            error = written < 0 ? errno : EIO;
        else
            done += size_t(written);
    }
    // Reached on success and on error alike, so the lock is never kept.
    unlock(descriptor);
    return error;
}

int appendLocked(const std::string& path, const std::string& line)
{
    // O_NONBLOCK: a named pipe at the path must not hold the open.
    int descriptor =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    if (descriptor < 0)
        return errno;
    struct stat status {};
    // An fstat failure gives its own errno; anything other than a regular file gives EINVAL.
    int error = ::fstat(descriptor, &status) != 0 ? errno : S_ISREG(status.st_mode) ? 0 : EINVAL;
    if (error == 0)
        error = appendLocked(descriptor, line);
    ::close(descriptor);
    return error;
}

void reportUnwritable(const std::string& what, int error)
{
    static std::set<std::string> reported;
    // insert reports a duplicate with second false: a second failing "transcript" prints nothing.
    if (reported.insert(what).second)
        std::fprintf(stderr, "The %s cannot be written: %s\n", what.c_str(), std::strerror(error));
}

} // namespace platform
