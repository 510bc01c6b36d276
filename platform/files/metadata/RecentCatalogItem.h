#pragma once
// The item that the last catalog read by index gave, with its metadata, kept
// for a copy of that very file that follows at once, as a folder copy does
// for every file it meets: the copy then neither looks the item up again nor
// reads its metadata a second time. Any other lookup of an item, and any
// writing of metadata, forgets it, so it never outlives the moment it
// describes.

#include <string>

#include "core/MacTypes.h"
#include "files/host/ItemLocator.h"
#include "files/metadata/MacMetadata.h"

namespace platform {

void rememberCatalogItem(Item&& item, MetadataSummary&& metadata);
// The remembered item where it is the one that name (a single Mac name)
// gives in the folder dirID, and that folder is still held by the handle it
// was reached through. It is forgotten either way.
bool takeCatalogItem(SInt16 vRefNum, long dirID, const std::string& name, Item* item, MetadataSummary* metadata);
void forgetCatalogItem();

} // namespace platform
