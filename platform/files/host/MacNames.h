#pragma once
// Conversions between the File Manager's length-prefixed Mac names and the
// host's file names: "/" in a Mac name is ":" on disk and back.

#include <string>

#include "core/MacTypes.h"

namespace platform {

// The bytes of a length-prefixed string; empty for a null pointer.
std::string pascalText(ConstStr255Param text);
// Fills a length-prefixed string of at most capacity bytes (length byte
// included), cutting longer text.
void setPascalText(StringPtr out, const std::string& text, size_t capacity = 256);

// Whether a single Mac name can stand on disk: not empty, not "." or "..",
// no NUL byte, at most 255 bytes, and not beginning with "._", which names
// the metadata kept beside an item.
bool isValidMacName(const std::string& macName);
std::string diskNameOf(const std::string& macName);
std::string macNameOf(const std::string& diskName);

// Names beginning with "._" belong to the metadata kept beside items.
bool isMetadataName(const std::string& diskName);
std::string metadataNameOf(const std::string& diskName);

// An AppleDouble file, version 2, begins with its magic and version, and its
// header (with 16 bytes of filler and the count of entries) is 26 bytes.
constexpr UInt32 kAppleDoubleMagic = 0x00051607;
constexpr UInt32 kAppleDoubleVersion = 0x00020000;
constexpr size_t kAppleDoubleHeaderSize = 26;
// Whether the file of a metadata name in the folder holds metadata: a
// regular file that begins as an AppleDouble file does, looked at without
// following a link or waiting on anything. A file of another kind under such
// a name is someone's own: it is listed as an item and not removed with
// metadata.
bool isMetadataFile(int folder, const std::string& diskName);

} // namespace platform
