/*
 * Converts between Pascal strings and std::string, and between Mac names and disk names by
 * swapping '/' and ':' character for character, so each conversion undoes the other.
 */
#include "files/MacNames.h"

#include <algorithm>
#include <cstring>

namespace platform {

std::string pascalText(ConstStr255Param text)
{
    if (!text)
        return {};
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

void setPascalText(StringPtr out, const std::string& text, size_t capacity)
{
    if (!out || capacity == 0)
        return;
    // Leaves room for the length byte and never exceeds 255; for a Str31 (capacity 32) at most 31
    // bytes are copied, and longer text is cut.
    size_t length = std::min(text.size(), std::min<size_t>(capacity - 1, 255));
    out[0] = UInt8(length);
    std::memcpy(out + 1, text.data(), length);
}

bool isValidMacName(const std::string& macName)
{
    // Names starting with "._" are refused because such names hold the metadata and partial items
    // kept beside items.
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

} // namespace platform
