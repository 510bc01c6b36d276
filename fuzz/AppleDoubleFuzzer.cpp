// The metadata file beside an item (AppleDouble): the bytes parsed, and what
// parses written out and read back to the same entries. The same bytes put
// beside a file as its "._" companion: its catalog information tells what
// the parse found (and nothing where it found nothing), its resource fork
// opens exactly when the parse holds a readable one, with the same
// resources, and a copy of the file (FileCopy) keeps its resource fork, its
// Finder information, comment and dates, and is deleted with its metadata.

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "FuzzTarget.h"
#include "files/metadata/AppleDouble.h"
#include "files/Files.h"
#include "files/metadata/FinderInfo.h"
#include "files/metadata/MacMetadata.h"
#include "files/MoreFiles.h"
#include "files/metadata/ResourceFork.h"
#include "files/Resources.h"

using platform::AppleDouble;

namespace {

SInt16 vRefNum = 0;
long itemsID = 0;
long copiesID = 0;
const unsigned char kItemName[] = "\x04item";

std::string bytesOf(Handle handle)
{
    return handle ? std::string(*handle, size_t(GetHandleSize(handle))) : std::string();
}

CInfoPBRec catalogInfo(long dirID)
{
    CInfoPBRec pb{};
    Str255 name;
    std::memcpy(name, kItemName, sizeof kItemName);
    pb.ioNamePtr = name;
    pb.ioVRefNum = vRefNum;
    pb.ioDirID = dirID;
    if (PBGetCatInfoSync(&pb) != noErr)
        fuzz::fail("the item's catalog information cannot be read");
    pb.ioNamePtr = nullptr;
    return pb;
}

// What the catalog must show of metadata, whole or unreadable.
void checkCatalogInfo(const std::optional<AppleDouble>& metadata)
{
    CInfoPBRec pb = catalogInfo(itemsID);
    AppleDouble shown = metadata.value_or(AppleDouble());
    const std::string* fork = shown.entry(AppleDouble::kResourceFork);
    if (pb.ioFlRLgLen != (fork ? SInt64(fork->size()) : 0))
        fuzz::fail("the catalog shows another resource fork length");
    if (bool(pb.ioFlAttrib & kioFlAttribLockedMask) != shown.locked())
        fuzz::fail("the catalog shows another lock state");
    if (platform::encodeFileInfo(pb.ioFlFndrInfo, pb.ioFlXFndrInfo) != shown.finderInfo())
        fuzz::fail("the catalog shows other Finder information");
    if (pb.ioFlBkDat != shown.backupDate().value_or(0))
        fuzz::fail("the catalog shows another backup date");
    if (shown.creationDate() && pb.ioFlCrDat != *shown.creationDate())
        fuzz::fail("the catalog shows another creation date");
}

// The resource fork opens exactly when the metadata holds one that parses,
// and gives its resources.
void checkResourceFork(const std::optional<AppleDouble>& metadata)
{
    const std::string* bytes = metadata ? metadata->entry(AppleDouble::kResourceFork) : nullptr;
    std::optional<platform::ResourceFork> fork = bytes ? platform::ResourceFork::parse(*bytes) : std::nullopt;
    FSSpec spec{};
    if (FSMakeFSSpec(vRefNum, itemsID, kItemName, &spec) != noErr)
        fuzz::fail("the item cannot be found");
    SInt16 refNum = FSpOpenResFile(&spec, fsRdPerm);
    if ((refNum != -1) != fork.has_value())
        fuzz::fail(fork ? "a readable resource fork does not open" : "an unreadable resource fork opens");
    if (refNum == -1)
        return;
    for (const platform::Resource& resource : fork->resources()) {
        Handle handle = Get1Resource(resource.type, resource.id);
        if (!handle || bytesOf(handle) != fork->find(resource.type, resource.id)->data)
            fuzz::fail("a resource of the fork reads otherwise through the Resource Manager");
        ReleaseResource(handle);
    }
    CloseResFile(refNum);
}

// The copy shows what the item shows, but for the lock, which a copy never
// takes, and its metadata keeps every entry the item's has but for the
// dates and the lock, which it writes anew where it must.
void checkCopy(const std::optional<AppleDouble>& metadata)
{
    OSErr err = FileCopy(vRefNum, itemsID, kItemName, vRefNum, copiesID, nullptr, nullptr, nullptr, 0, true);
    if (err != noErr)
        fuzz::fail("the item cannot be copied: " + std::to_string(err));
    CInfoPBRec item = catalogInfo(itemsID);
    CInfoPBRec copy = catalogInfo(copiesID);
    if (copy.ioFlRLgLen != item.ioFlRLgLen || copy.ioFlCrDat != item.ioFlCrDat || copy.ioFlBkDat != item.ioFlBkDat ||
        std::memcmp(&copy.ioFlFndrInfo, &item.ioFlFndrInfo, sizeof item.ioFlFndrInfo) != 0 ||
        std::memcmp(&copy.ioFlXFndrInfo, &item.ioFlXFndrInfo, sizeof item.ioFlXFndrInfo) != 0 ||
        (copy.ioFlAttrib & kioFlAttribLockedMask))
        fuzz::fail("the copy's catalog information differs from the item's");

    AppleDouble kept = platform::metadataOfHostFile(fuzz::folder() + "/volume/copies/item");
    AppleDouble expected = metadata.value_or(AppleDouble());
    for (AppleDouble* entries : {&kept, &expected}) {
        entries->remove(AppleDouble::kDates);
        entries->setLocked(false);
    }
    if (kept != expected)
        fuzz::fail("the copy's metadata file lost or changed an entry");

    if (HDelete(vRefNum, copiesID, kItemName) != noErr)
        fuzz::fail("the copy cannot be deleted");
    if (!std::filesystem::is_empty(fuzz::folder() + "/volume/copies"))
        fuzz::fail("the copy's metadata stays behind when the copy is deleted");
}

} // namespace

void prepareFuzzTarget()
{
    fuzz::locate("volume/items", &vRefNum, &itemsID);
    fuzz::locate("volume/copies", &vRefNum, &copiesID);
    // A data fork that stays the same, last changed long before it is
    // copied, so that its creation date is the same for every copy.
    fuzz::writeFile("volume/items/item", "data fork");
    struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    if (utimensat(AT_FDCWD, (fuzz::folder() + "/volume/items/item").c_str(), times, 0) != 0)
        fuzz::fail("cannot date the item");
}

void fuzzOneInput(const std::string& bytes)
{
    std::optional<AppleDouble> metadata = AppleDouble::parse(bytes);
    if (metadata) {
        if (std::optional<std::string> written = metadata->serialize()) {
            if (AppleDouble::parse(*written) != metadata)
                fuzz::fail("a metadata file read back differs from what was written");
        }
    }
    fuzz::writeFile("volume/items/._item", bytes);
    checkCatalogInfo(metadata);
    checkResourceFork(metadata);
    checkCopy(metadata);
}
