/*
 * Sends descriptor 2 to an anonymous in-memory file while the wizard holds the terminal, then
 * replays that file onto the restored descriptor. The state lives in two sig_atomic_t globals, and
 * stop uses only descriptor calls, so stop can run from a signal handler. A start without a
 * matching stop leaves stderr in the file.
 */
#include "ui/text/CaughtStderr.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace textui {

namespace {

// Kept where a signal handler can reach them: -1 when nothing is caught.
volatile sig_atomic_t savedStderr = -1;
// While caught is 0 or more, a second start does nothing.
volatile sig_atomic_t caught = -1;

// Both descriptors must be the same character device; a stderr that goes to a file or a pipe is
// left alone.
bool sameTerminal(int one, int other)
{
    struct stat first {};
    struct stat second {};
    return ::fstat(one, &first) == 0 && ::fstat(other, &second) == 0 && S_ISCHR(first.st_mode) &&
           S_ISCHR(second.st_mode) && first.st_rdev == second.st_rdev;
}

// Writes again after a partial write, and gives up on an error or a write of zero bytes.
void writeAll(int to, const char* bytes, ssize_t length)
{
    while (length > 0) {
        ssize_t written = ::write(to, bytes, size_t(length));
        if (written <= 0)
            return;
        bytes += written;
        length -= written;
    }
}

} // namespace

void CaughtStderr::start(int terminal)
{
    if (caught >= 0 || !sameTerminal(STDERR_FILENO, terminal))
        return;
    // Text buffered by stdio before the switch goes to the terminal, not into the file.
    std::fflush(stderr);
    int file = ::memfd_create("caught-stderr", MFD_CLOEXEC);
    if (file < 0)
        return;
    // The saved copy is at descriptor 3 or above and is closed on exec, so started tools do not
    // inherit it.
    int saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    // Appended to: the tools started meanwhile open it anew through /proc.
    if (saved < 0 || ::fcntl(file, F_SETFL, O_APPEND) != 0 || ::dup2(file, STDERR_FILENO) < 0) {
        ::close(file);
        // On any failure, what was opened is closed and stderr stays on the terminal.
        if (saved >= 0)
            ::close(saved);
        return;
    }
    savedStderr = saved;
    caught = file;
}

void CaughtStderr::stop()
{
    int file = caught;
    int saved = savedStderr;
    if (file < 0 || saved < 0)
        return;
    // The globals are cleared before restoring, so a second stop, for example from a handler after
    // a normal stop, does nothing.
    caught = -1;
    savedStderr = -1;
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // The appends left the offset at the end, so reading starts again from 0 and the file is
    // replayed in 4096-byte pieces.
    char buffer[4096];
    ::lseek(file, 0, SEEK_SET);
    for (ssize_t got; (got = ::read(file, buffer, sizeof buffer)) > 0;)
        writeAll(STDERR_FILENO, buffer, got);
    ::close(file);
}

} // namespace textui
