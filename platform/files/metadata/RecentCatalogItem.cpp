/*
 * Holds at most one item with its metadata summary, stamped with the item lookup count.
 * takeCatalogItem hands it out at most once, and only while that count is unchanged.
 */
#include "files/metadata/RecentCatalogItem.h"

#include <optional>
#include <utility>

#include "files/host/VolumeTable.h"

namespace platform {

namespace {

struct Recent {
    Item item;
    MetadataSummary metadata;
    unsigned long lookups; // the count of item lookups when it was kept
};

std::optional<Recent>& recent()
{
    static std::optional<Recent> kept;
    return kept;
}

} // namespace

void rememberCatalogItem(Item&& item, MetadataSummary&& metadata)
{
    recent() = Recent{std::move(item), std::move(metadata), itemLookupCount()};
}

bool takeCatalogItem(SInt16 vRefNum, long dirID, const std::string& name, Item* item, MetadataSummary* metadata)
{
    // The slot is emptied before any check is made, so a failed take also forgets the item.
    std::optional<Recent> kept = std::exchange(recent(), std::nullopt);
    // Any lookup made since the item was kept changes the count, and the item is then refused. An
    // item not reached through an open folder is refused as well.
    if (!kept || kept->lookups != itemLookupCount() || kept->item.folderHandle < 0 || name != kept->item.macName)
        return false;
    OpenFolder folder;
    // The folder is opened again by its IDs, and it must be the very one, by handle, that the item
    // was reached through.
    if (VolumeTable::shared().openFolder(vRefNum, dirID, &folder) != noErr || folder.vRefNum != kept->item.vRefNum ||
        folder.dirID != kept->item.parID || folder.handle != kept->item.folderHandle)
        return false;
    *item = std::move(kept->item);
    *metadata = std::move(kept->metadata);
    return true;
}

void forgetCatalogItem()
{
    recent().reset();
}

} // namespace platform
