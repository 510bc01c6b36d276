/*
 * Holds the one watcher in a file-local pointer, null until set: SetFileActivityProc swaps it, and
 * the other two functions only read it.
 */
#include "files/FileActivity.h"

namespace platform {

namespace {

FileActivityProc watcher = nullptr;

} // namespace

FileActivityProc SetFileActivityProc(FileActivityProc proc)
{
    FileActivityProc previous = watcher;
    watcher = proc;
    return previous;
}

bool fileActivityWatched()
{
    return watcher != nullptr;
}

void noteFileActivity(const std::string& itemName)
{
    // With no watcher set, the item is simply dropped.
    if (watcher)
        watcher(itemName);
}

} // namespace platform
