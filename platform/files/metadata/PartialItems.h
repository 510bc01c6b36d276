#pragma once
// Items being written before they are moved into place under their names.
//
// Where the file system makes them, a new file is unnamed while it is
// written (O_TMPFILE) and linked under its name once it is whole: a process
// that dies before leaves nothing at all.
//
// A partial item is named "._._partial.<process id>.<number>": hidden from
// listings like every "._" name, and the AppleDouble name of "._partial...",
// which is no item's name, so it can never be taken for an item's metadata.
// It is a file, or a new folder being built whole before it is moved into
// place. A process killed while it writes leaves its partial items behind;
// they are swept from a folder the first time a later process copies into
// it, by the process id in their names (one of a process still running is
// kept).

#include <string>

#include "files/host/VolumeTable.h"

namespace platform {

// An unnamed file to write in the folder; -1 where its file system makes
// none (which is then remembered for that file system).
int createUnnamedFile(const OpenFolder& folder);
// Gives an unnamed file its name where that name is free: 0, or -1 with
// errno (EEXIST where the name is taken).
int linkUnnamedFile(int file, const OpenFolder& folder, const std::string& diskName);

// A name for the next partial item of this process, unique within it.
std::string partialItemName();
bool isPartialItemName(const std::string& diskName);
// Removes the partial item of that name in the folder, a folder with
// everything in it on its own file system. 0 or an errno.
int removePartialItem(int folder, const std::string& diskName);
// Removes, the first time this process asks for that folder, the partial
// items that ended processes left there, and the metadata of items that
// are gone (an ended copy may have put it in place without its item).
void sweepPartialItems(const OpenFolder& folder);

} // namespace platform
