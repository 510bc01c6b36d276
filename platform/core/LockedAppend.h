#pragma once
// Appending a line to a file that several processes share (a process and
// the one it relaunches): under an exclusive file lock, never through a
// symbolic link.

#include <string>

namespace platform {

// Appends line and a line end to the file at path, made if missing. A file
// that cannot be opened is passed over: what is written there is a record,
// never a condition of the run.
void appendLocked(const std::string& path, const std::string& line);

} // namespace platform
