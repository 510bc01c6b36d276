#pragma once
// Open handles (O_PATH descriptors) to the folders most recently used, by
// volume and directory ID. Items inside a held folder are reached relative to
// its handle, one name each, instead of by a walk of the whole path; and the
// handle keeps naming the folder when another program renames or moves it.
// Only a few are kept: the least recently used is let go to make room.
//
// A handle is shared by the table and by everyone given it (an open folder,
// an item reached through it), and closed when the last of them lets go. So
// a handle stays open and names its folder for as long as a holder lives,
// whatever File Manager calls are made meanwhile: a worker thread that
// yields inside a copy or a deletion finds its folders as it left them,
// even where the main thread's calls have made the table let them go.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/MacTypes.h"
#include "files/host/Descriptor.h"

namespace platform {

class FolderHandles {
public:
    static constexpr size_t kCapacity = 64;

    FolderHandles() = default;
    FolderHandles(const FolderHandles&) = delete;
    FolderHandles& operator=(const FolderHandles&) = delete;

    using SharedHandle = std::shared_ptr<const Descriptor>;
    struct Held {
        SharedHandle handle;
        dev_t device;
        ino_t inode;
    };

    // The held handle of a folder, or null.
    const Held* find(SInt16 vRefNum, long dirID);
    // Takes over an open handle, letting the least recently used one go when
    // full.
    void keep(SInt16 vRefNum, long dirID, int handle, dev_t device, ino_t inode);
    void forget(SInt16 vRefNum, long dirID);
    void forgetVolume(SInt16 vRefNum);

private:
    struct Entry {
        SInt16 vRefNum;
        long dirID;
        Held held;
        uint64_t lastUse;
    };

    std::vector<Entry> entries_;
    uint64_t clock_ = 0;
};

} // namespace platform
