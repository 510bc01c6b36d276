/*
 * Writes an item's catalog information: Finder information, lock state and any dates the host
 * cannot show go into its metadata through changeMetadata, and then the modification date is set
 * on the host item.
 */
#include "files/metadata/ItemAttributes.h"

#include "files/host/HostErrors.h"
#include "files/metadata/MacDates.h"
#include "files/metadata/MacMetadata.h"

namespace platform {

// The metadata goes first: a volume's root keeps its own inside it, where
// writing it changes the root's modification date.
OSErr setCatalogInfo(const Item& item, const std::string& finderInfo, const CatalogDates& dates,
                     std::optional<bool> locked)
{
    // A symbolic link keeps no metadata, so it gets only the modification date below.
    if (!item.isLink()) {
        struct stat changed = item.info;
        changed.st_mtim = hostTimeOf(dates.modification);
        // This is the creation date the host will show once the new modification date is in place,
        // worked out on a copy of the status.
        UInt32 hostCreation = creationDateOf(item.birth, changed);
        int hostError = changeMetadata(item, [&](AppleDouble& metadata) {
            metadata.setFinderInfo(finderInfo);
            // A dates entry is kept only when it says more than the host does. For example,
            // creation 0 with backup 0 removes it, and so does a creation equal to hostCreation.
            if ((dates.creation != 0 && dates.creation != hostCreation) || dates.backup != 0)
                metadata.setDates(dates.creation, dates.modification, dates.backup);
            else
                metadata.remove(AppleDouble::kDates);
            if (locked)
                metadata.setLocked(*locked);
        });
        if (hostError)
            return macErrorOf(hostError);
    }
    int hostError = setModificationDate(item.atFolder(), item.atName(), dates.modification);
    return hostError ? macErrorOf(hostError) : OSErr(noErr);
}

} // namespace platform
