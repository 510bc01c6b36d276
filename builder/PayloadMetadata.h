#pragma once
// The Mac metadata of a vendor's payload, as the installer's File Manager
// takes it: from the AppleDouble file "._" + the item's name beside each
// item, or, for an item without one, from the extended attributes
// user.com.apple.ResourceFork and user.com.apple.FinderInfo that earlier
// versions asked for.

#include <filesystem>
#include <string>

#include "builder/BuildMessages.h"

// Reports every file under a "._" name in the payload folders (OSX, OS9) of
// the source folder that is no AppleDouble file: the installer could copy
// it under no name and would leave it out.
void checkPayloadMetadata(const std::string& sourceFolder, BuildMessages& messages);

// Gives each item copied from the payload folder `from` to `to` the
// metadata that its attributes hold, in an AppleDouble file beside it in
// `to`, so that the bundle carries it wherever it is copied. False when a
// file could not be written.
bool carryAttributeMetadata(const std::filesystem::path& from, const std::filesystem::path& to);
