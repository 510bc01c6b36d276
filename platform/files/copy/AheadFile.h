#pragma once
// One file that a worker copies ahead of a folder walk: the regular file of a
// name in a source folder, copied into the destination folder either unnamed
// (O_TMPFILE, to be linked under its name by the walk) or, in a folder that
// no one sees until it is whole (see FolderBuild), under that very name.
// Only the worker that copies it touches it until it is done.

#include <sys/stat.h>

#include <string>

#include "files/host/Descriptor.h"

namespace platform {

struct AheadFile {
    std::string name;       // in both folders
    bool named = false;     // made under its name, not unnamed
    bool keepsTime = false; // the copy gets the source's modification time

    Descriptor copy;        // the copy (a named one may be closed once whole)
    struct stat source {};  // the source as it was copied
    bool made = false;      // a named copy exists (and goes if the copy is dropped)
    bool whole = false;

    // Creates the copy in the destination folder: true, or false with errno.
    bool create(int to);
    // Gives the copy its modification time: whole.
    void finish();
    // Removes a named copy made, and closes the copy.
    void drop(int to);
};

// Copies the file with the calls of the host, one after the other.
void copyPlainly(AheadFile& file, int from, int to);
// The same for a source already open, whose status file.source holds.
void copyOpened(AheadFile& file, int source, int to);

// Whether a file of that status is copied as it is read: a regular file that
// is not sparse and small enough to pass through memory whole.
bool fitsInMemory(const struct stat& status, size_t most);

} // namespace platform
