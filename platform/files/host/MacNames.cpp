/*
 * Converts between length-prefixed Mac strings and std::string, swaps '/' and ':' between Mac and
 * disk names, and recognises the "._" prefix of metadata names.
 */
#include "files/host/MacNames.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace platform {

namespace {

constexpr std::string_view kMetadataPrefix = "._";

} // namespace

std::string pascalText(ConstStr255Param text)
{
    if (!text)
        return {};
    // text[0] holds the length, and the bytes follow it.
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

void setPascalText(StringPtr out, const std::string& text, size_t capacity)
{
    if (!out || capacity == 0)
        return;
    // Room for the length byte is kept, and the length never exceeds 255: with capacity 32, at
    // most 31 bytes are copied.
    size_t length = std::min(text.size(), std::min<size_t>(capacity - 1, 255));
    out[0] = UInt8(length);
    std::memcpy(out + 1, text.data(), length);
}

bool isValidMacName(const std::string& macName)
{
    // The "._" test keeps a Mac name from colliding with a metadata file on disk.
    return !macName.empty() && macName != "." && macName != ".." && macName.size() <= 255 &&
           macName.find('\0') == std::string::npos && macName.compare(0, 2, "._") != 0;
}

std::string diskNameOf(const std::string& macName)
{
    std::string name = macName;
    std::replace(name.begin(), name.end(), '/', ':');
    return name;
}

std::string macNameOf(const std::string& diskName)
{
    std::string name = diskName;
    std::replace(name.begin(), name.end(), ':', '/');
    return name;
}

bool isMetadataName(const std::string& diskName)
{
    return diskName.compare(0, kMetadataPrefix.size(), kMetadataPrefix) == 0;
}

std::string metadataNameOf(const std::string& diskName)
{
    return std::string(kMetadataPrefix) + diskName;
}

} // namespace platform
