#pragma once
// A watcher of the File Manager's work on items, so that a program can show
// how far a long copy or deletion has come. FileCopy tells it each file it
// copies, DirCreate each folder it creates, HDelete and DeleteDirectory each
// item they delete, with the item's Mac name, before the next item is
// begun. There is one watcher at most; none by default.

#include <string>

namespace platform {

using FileActivityProc = void (*)(const std::string& itemName);

// Sets the watcher (null: none) and returns the one it replaces.
FileActivityProc SetFileActivityProc(FileActivityProc proc);
// Whether a watcher is set: a caller that must make the name first asks.
bool fileActivityWatched();
// Tells the watcher, if there is one, about an item.
void noteFileActivity(const std::string& itemName);

} // namespace platform
