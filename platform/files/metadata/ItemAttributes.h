#pragma once
// Writing the catalog information of an item: its modification date goes to
// the host, and whatever the host cannot show goes beside the item (see
// MacMetadata): Finder information other than zeros, a creation date other
// than the one the host shows, a backup date, the lock state.

#include <optional>
#include <string>

#include "core/MacTypes.h"
#include "files/host/ItemLocator.h"

namespace platform {

struct CatalogDates {
    UInt32 creation;
    UInt32 modification;
    UInt32 backup;
};

// finderInfo is the 32-byte form (see FinderInfo); the lock state changes
// only when one is given. A symbolic link takes only the modification date.
OSErr setCatalogInfo(const Item& item, const std::string& finderInfo, const CatalogDates& dates,
                     std::optional<bool> locked = std::nullopt);

} // namespace platform
