#pragma once
// Items being written before they are moved into place under their names.
//
// A partial item is named "._._partial.<process id>.<number>": hidden from
// listings like every "._" name, and the AppleDouble name of "._partial...",
// which is no item's name, so it can never be taken for an item's metadata.
// A process killed while it writes leaves its partial items behind; they are
// swept from a folder the first time a later process copies into it, by the
// process id in their names (one of a process still running is kept).

#include <string>

#include "files/VolumeTable.h"

namespace platform {

// A name for the next partial item of this process, unique within it.
std::string partialItemName();
bool isPartialItemName(const std::string& diskName);
// Removes the partial items that ended processes left in the folder, the
// first time this process asks for that folder.
void sweepPartialItems(const OpenFolder& folder);

} // namespace platform
