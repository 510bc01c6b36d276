#pragma once
// Copying a range of one host file into another in bounded steps: in the
// kernel (copy_file_range) where it can, else through a buffer, so memory
// stays flat whatever the length. A sparse source keeps its holes: only its
// data ranges are copied and the destination, new and empty where those lie,
// gets holes in their place.

#include <sys/types.h>

#include <cstddef>

namespace platform {

// Copies length bytes from offset `from` of the file `source` to offset `to`
// of the file `destination`; where the source ends sooner, what it has.
// buffer may be null (a buffer of its own is then used). 0 or an errno.
int copyFileRange(int source, off_t from, int destination, off_t to, off_t length, char* buffer = nullptr,
                  size_t bufferSize = 0);

// The same for a range known to hold data throughout (or a source that is
// not sparse): no holes are looked for.
int copyDataRange(int source, off_t from, int destination, off_t to, off_t length, char* buffer = nullptr,
                  size_t bufferSize = 0);

// Whether a file of that status holds fewer blocks than its length needs,
// which is where looking for its holes is worth its two system calls.
bool isSparse(off_t length, blkcnt_t blocks);

} // namespace platform
