#pragma once
// Appending a line to a file that several processes share (a process and
// the one it relaunched): under an exclusive file lock, never through a
// symbolic link, and only to a regular file.

#include <string>

namespace platform {

// Appends line and a line end to the open file. 0, or the errno of the
// failure.
int appendLocked(int descriptor, const std::string& line);
// The same to the file at path, made if missing. A named pipe or a device
// there is not written (EINVAL), nor is a link followed (ELOOP).
int appendLocked(const std::string& path, const std::string& line);

// Locks the whole open file for this process alone, waiting for any other
// process's lock, and lets go of it. The lock is the process's own, not the
// open file's: a process and the one it relaunched exclude each other even
// when they share one open file, handed over.
void lockForWriting(int descriptor);
void unlock(int descriptor);

// Says once on standard error that what (a "transcript") cannot be written,
// with the error: what is written there is a record, never a condition of
// the run, so the run goes on.
void reportUnwritable(const std::string& what, int error);

} // namespace platform
