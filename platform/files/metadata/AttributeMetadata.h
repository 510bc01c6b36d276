#pragma once
// The metadata that payloads prepared for earlier versions of this program
// keep in extended attributes, as a Mac names them on a foreign volume: the
// resource fork in user.com.apple.ResourceFork and the Finder information in
// user.com.apple.FinderInfo. They stand in for an item's metadata file only
// where it has none; nothing is ever written to them.

#include <optional>
#include <string>

#include "core/MacTypes.h"
#include "files/host/ItemLocator.h"
#include "files/metadata/AppleDouble.h"

namespace platform {

// The metadata in the item's attributes: its Finder information and, with
// withFork, its resource fork, whose length forkLength receives. Nothing
// where it has neither attribute (or is a symbolic link, which has none).
std::optional<AppleDouble> attributeMetadataOf(const Item& item, bool withFork, std::optional<SInt64>* forkLength);
// Takes the attributes away, where the item has them: its metadata has
// been cleared, and they must not bring the old back.
void removeAttributeMetadata(const Item& item);

} // namespace platform
