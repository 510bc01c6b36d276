#include "files/host/FolderHandles.h"

#include <algorithm>

namespace platform {

const FolderHandles::Held* FolderHandles::find(SInt16 vRefNum, long dirID)
{
    for (Entry& entry : entries_) {
        if (entry.vRefNum == vRefNum && entry.dirID == dirID) {
            entry.lastUse = ++clock_;
            return &entry.held;
        }
    }
    return nullptr;
}

void FolderHandles::keep(SInt16 vRefNum, long dirID, int handle, dev_t device, ino_t inode)
{
    SharedHandle shared = std::make_shared<const Descriptor>(handle);
    forget(vRefNum, dirID);
    if (entries_.size() >= kCapacity) {
        auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                       [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        entries_.erase(oldest);
    }
    entries_.push_back(Entry{vRefNum, dirID, Held{std::move(shared), device, inode}, ++clock_});
}

void FolderHandles::forget(SInt16 vRefNum, long dirID)
{
    std::erase_if(entries_, [&](const Entry& entry) { return entry.vRefNum == vRefNum && entry.dirID == dirID; });
}

void FolderHandles::forgetVolume(SInt16 vRefNum)
{
    std::erase_if(entries_, [&](const Entry& entry) { return entry.vRefNum == vRefNum; });
}

} // namespace platform
