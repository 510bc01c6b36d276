/*
 * Builds an alias record: the target is located and its volume looked up. A body of version,
 * folder flag, volume name, volume root, parent path relative to that root and item name then
 * follows the AliasRecord header in a new handle. The first FSSpec is not read.
 */
#include "files/Aliases.h"

#include <cstring>

#include "core/MacMemory.h"
#include "files/host/ItemLocator.h"
#include "files/host/MacNames.h"
#include "files/host/VolumeTable.h"

using namespace platform;

namespace {

constexpr UInt8 kAliasVersion = 1;

// A length byte, then the text; callers keep the text to 255 bytes first.
void putPascal(std::string& out, const std::string& text)
{
    out.push_back(char(text.size()));
    out += text;
}

// A two-byte length, high byte first, then the text.
void putLong(std::string& out, const std::string& text)
{
    out.push_back(char((text.size() >> 8) & 0xFF));
    out.push_back(char(text.size() & 0xFF));
    out += text;
}

} // namespace

OSErr NewAlias(const FSSpec*, const FSSpec* target, AliasHandle* alias)
{
    if (!target || !alias)
        return paramErr;
    *alias = nullptr;
    Item item;
    OSErr err = locateItem(target->vRefNum, target->parID, target->name, &item);
    if (err != noErr)
        return err;
    const Volume* volume = VolumeTable::shared().volume(item.vRefNum);
    if (!volume)
        return nsvErr;

    // Items at the volume's root get an empty parent. Example: root /vol with parent /vol/a/b
    // gives a/b; root / with parent /a gives a.
    std::string parent = item.parID == fsRtParID ? std::string() : parentPathOf(item.path);
    std::string relativeParent;
    if (parent.size() > volume->root.size())
        relativeParent = parent.substr(volume->root == "/" ? 1 : volume->root.size() + 1);
    if (item.macName.size() > 255 || volume->name.size() > 255 || volume->root.size() > 0xFFFF ||
        relativeParent.size() > 0xFFFF)
        return bdNamErr;

    std::string body;
    body.push_back(char(kAliasVersion));
    body.push_back(char(item.isFolder() ? 1 : 0));
    putPascal(body, volume->name);
    putLong(body, volume->root);
    putLong(body, relativeParent);
    putPascal(body, item.macName);

    // aliasSize is a UInt16, so the whole record is capped at 65535 bytes.
    size_t size = sizeof(AliasRecord) + body.size();
    if (size > 0xFFFF)
        return bdNamErr;
    Handle handle = NewHandle(Size(size));
    if (!handle)
        return memFullErr;
    // Zeroing leaves every header field other than userType and aliasSize at 0.
    std::memset(*handle, 0, size);
    AliasRecord* header = reinterpret_cast<AliasRecord*>(*handle);
    header->userType = 0;
    header->aliasSize = UInt16(size);
    std::memcpy(*handle + sizeof(AliasRecord), body.data(), body.size());
    *alias = reinterpret_cast<AliasHandle>(handle);
    return noErr;
}
