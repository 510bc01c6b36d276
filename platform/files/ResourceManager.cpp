// Resource Manager calls over the process's open resource files.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/host/HostErrors.h"
#include "files/host/ItemLocator.h"
#include "files/metadata/MacMetadata.h"
#include "files/host/MacNames.h"
#include "files/OpenResourceFiles.h"
#include "files/host/RegularFiles.h"
#include "files/metadata/ResourceFork.h"
#include "files/Resources.h"

using namespace platform;

namespace {

// Stores err as the value ResError reports and hands it back, so callers can write return
// setError(x).
OSErr setError(OSErr err)
{
    OpenResourceFiles::shared().lastError = err;
    return err;
}

std::optional<std::string> readDataFork(const Item& item, OSErr* err)
{
    int descriptor = -1;
    *err = openRegularFile(item, O_RDONLY, &descriptor);
    if (*err != noErr)
        return std::nullopt;
    std::string bytes;
    char buffer[8192];
    ssize_t got = 0;
    // Reads until read gives 0 at the end or fails with something other than EINTR, which is
    // retried; an empty data fork yields an empty string and noErr.
    while ((got = read(descriptor, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0)
            bytes.append(buffer, size_t(got));
    }
    *err = got < 0 ? macErrorOf(errno) : OSErr(noErr);
    close(descriptor);
    // Gives no bytes only on a read error, whose Mac error is already in err.
    return got < 0 ? std::nullopt : std::optional<std::string>(bytes);
}

// Writes the whole data fork anew; the file keeps its other forks.
OSErr writeDataFork(const Item& item, const std::string& bytes)
{
    int descriptor = -1;
    if (OSErr err = openRegularFile(item, O_WRONLY | O_TRUNC, &descriptor))
        return err;
    OSErr err = noErr;
    // A write that returns 0 is turned into ioErr so the loop cannot spin forever; EINTR is
    // retried with the same offset.
    for (size_t done = 0; done < bytes.size() && err == noErr;) {
        ssize_t put = write(descriptor, bytes.data() + done, bytes.size() - done);
        if (put > 0)
            done += size_t(put);
        else if (!(put < 0 && errno == EINTR))
            err = put < 0 ? macErrorOf(errno) : OSErr(ioErr);
    }
    close(descriptor);
    return err;
}

std::optional<std::string> readResourceFork(const Item& item)
{
    // An item without a resource fork entry gives no bytes and no error; openResourceFile then
    // reports resFNotFound.
    AppleDouble metadata = metadataOf(item);
    const std::string* fork = metadata.entry(AppleDouble::kResourceFork);
    return fork ? std::optional<std::string>(*fork) : std::nullopt;
}

// Puts a resource fork in place of the item's old one, keeping its other metadata.
OSErr writeResourceFork(const Item& item, const std::string& bytes)
{
    AppleDouble metadata = metadataOf(item);
    metadata.set(AppleDouble::kResourceFork, bytes);
    int hostError = writeMetadata(item, metadata);
    return hostError ? macErrorOf(hostError) : OSErr(noErr);
}

SInt16 openResourceFile(const Item& item, bool dataFork, SInt8 permission)
{
    OpenResourceFiles& files = OpenResourceFiles::shared();
    // A second open of the same path and fork makes the existing entry current without rereading
    // it; the data fork and resource fork of one file are separate entries.
    if (SInt16 open = files.refNumOf(item.path, dataFork)) {
        files.current = open;
        setError(noErr);
        return open;
    }
    OSErr err = noErr;
    std::optional<std::string> bytes = dataFork ? readDataFork(item, &err) : readResourceFork(item);
    if (!bytes) {
        // err is only set by a failed data-fork read; a missing resource fork falls back to
        // resFNotFound.
        setError(err != noErr ? err : OSErr(resFNotFound));
        return -1;
    }
    std::optional<ResourceFork> fork = ResourceFork::parse(*bytes);
    if (!fork) {
        // A zero-length fork counts as no resource file, while bytes that fail to parse are a
        // damaged map (mapReadErr).
        setError(bytes->empty() ? OSErr(resFNotFound) : OSErr(mapReadErr));
        return -1;
    }
    OpenResourceFile file;
    file.path = item.path;
    // The location is kept so writeBack can find the item again when the file is closed; path is
    // what refNumOf matches.
    file.vRefNum = item.vRefNum;
    file.parID = item.parID;
    file.macName = item.macName;
    file.dataFork = dataFork;
    // Writing needs both a permission other than read-only and a file not locked in its metadata;
    // AddResource checks this flag.
    file.writable = permission != fsRdPerm && !metadataSummaryOf(item).entries.locked();
    file.fork = std::move(*fork);
    files.current = files.add(std::move(file));
    setError(noErr);
    return files.current;
}

// Writes an open file's resources back to where they were read from.
OSErr writeBack(const OpenResourceFile& file)
{
    std::optional<std::string> bytes = file.fork.serialize();
    // A fork that cannot be serialized is reported as addResFailed and nothing is written.
    if (!bytes)
        return addResFailed;
    Item item;
    if (OSErr err = locateItem(file.vRefNum, file.parID, file.macName, &item))
        return err;
    return file.dataFork ? writeDataFork(item, *bytes) : writeResourceFork(item, *bytes);
}

// The current resource file; null and resFNotFound when none is open.
OpenResourceFile* currentFile()
{
    OpenResourceFiles& files = OpenResourceFiles::shared();
    // A current number of 0, or one whose file was closed, finds nothing.
    OpenResourceFile* file = files.find(files.current);
    if (!file)
        setError(resFNotFound);
    return file;
}

Handle loadedHandle(OpenResourceFile& file, const Resource* resource)
{
    if (!resource) {
        setError(resNotFound);
        return nullptr;
    }
    // Each call makes a new handle holding a copy of the resource data; keeping it in loaded lets
    // CloseResFile dispose of it.
    Handle handle = NewHandle(Size(resource->data.size()));
    if (!handle) {
        setError(memFullErr);
        return nullptr;
    }
    std::memcpy(*handle, resource->data.data(), resource->data.size());
    file.loaded.push_back(handle);
    setError(noErr);
    return handle;
}

} // namespace

void FSpCreateResFile(const FSSpec* spec, OSType creator, OSType fileType, SInt16 scriptTag)
{
    Item item;
    OSErr err = spec ? locateItem(spec->vRefNum, spec->parID, spec->name, &item) : OSErr(paramErr);
    // Only a missing file is created; the item is then located again, since the first lookup found
    // nothing to fill in.
    if (err == fnfErr)
        err = FSpCreate(spec, creator, fileType, scriptTag);
    else if (err == noErr && (item.isFolder() || item.isLink()))
        err = dupFNErr;
    else if (err == noErr && metadataSummaryOf(item).resourceForkLength)
        err = dupFNErr;
    if (err == noErr)
        err = locateItem(spec->vRefNum, spec->parID, spec->name, &item);
    if (err == noErr)
        err = writeResourceFork(item, *ResourceFork().serialize());
    setError(err);
}

SInt16 FSpOpenResFile(const FSSpec* spec, SInt8 permission)
{
    Item item;
    OSErr err = spec ? locateItem(spec->vRefNum, spec->parID, spec->name, &item) : OSErr(paramErr);
    if (err != noErr) {
        setError(err);
        return -1;
    }
    return openResourceFile(item, false, permission);
}

OSErr FSOpenResourceFile(const FSRef* ref, UniCharCount forkNameLength, const UniChar*, SInt8 permissions,
                         ResFileRefNum* refNum)
{
    Item item;
    OSErr err = ref ? locateItem(ref->vRefNum, ref->parID, ref->name, &item) : OSErr(paramErr);
    if (err != noErr)
        return setError(err);
    // Only the length of the fork name matters: 0 selects the data fork, and any other length
    // selects the resource fork whatever its characters are.
    SInt16 opened = openResourceFile(item, forkNameLength == 0, permissions);
    if (opened < 0)
        return ResError();
    if (refNum)
        *refNum = opened;
    return noErr;
}

void AddResource(Handle theData, ResType theType, SInt16 theID, ConstStr255Param name)
{
    OpenResourceFiles& files = OpenResourceFiles::shared();
    OpenResourceFile* file = files.find(files.current);
    if (!file || !theData) {
        setError(addResFailed);
        return;
    }
    if (!file->writable) {
        setError(resAttrErr);
        return;
    }
    Resource resource;
    resource.type = theType;
    resource.id = theID;
    // A null name means an unnamed resource, while an empty Pascal string still counts as named
    // with empty text.
    resource.hasName = name != nullptr;
    resource.name = pascalText(name);
    // The bytes are copied now, so later changes to theData do not reach the file.
    resource.data.assign(*theData, size_t(GetHandleSize(theData)));
    file->fork.add(std::move(resource));
    // Marks the file so that CloseResFile writes it back.
    file->changed = true;
    setError(noErr);
}

// Writes a changed file back, then lets go of it and of its resource handles.
void CloseResFile(SInt16 refNum)
{
    OpenResourceFiles& files = OpenResourceFiles::shared();
    OpenResourceFile* file = files.find(refNum);
    if (!file) {
        // Closing reference number 0 when no such file is open is not an error; any other unknown
        // number gives rfNumErr.
        setError(refNum == 0 ? OSErr(noErr) : OSErr(rfNumErr));
        return;
    }
    // The handles are disposed of and the file forgotten even if writing back fails; that error is
    // what ResError reports.
    OSErr err = file->changed ? writeBack(*file) : OSErr(noErr);
    for (Handle handle : file->loaded)
        DisposeHandle(handle);
    files.remove(refNum);
    setError(err);
}

SInt16 CurResFile()
{
    return OpenResourceFiles::shared().current;
}

void UseResFile(SInt16 refNum)
{
    OpenResourceFiles& files = OpenResourceFiles::shared();
    // An unknown number leaves the current file as it was.
    if (files.find(refNum)) {
        files.current = refNum;
        setError(noErr);
    } else {
        setError(resFNotFound);
    }
}

OSErr ResError()
{
    return OpenResourceFiles::shared().lastError;
}

Handle Get1Resource(ResType theType, SInt16 theID)
{
    OpenResourceFile* file = currentFile();
    // Only the current file is searched, and a failed lookup leaves resNotFound or memFullErr in
    // ResError.
    return file ? loadedHandle(*file, file->fork.find(theType, theID)) : nullptr;
}

Handle Get1NamedResource(ResType theType, ConstStr255Param name)
{
    OpenResourceFile* file = currentFile();
    return file ? loadedHandle(*file, file->fork.findNamed(theType, pascalText(name))) : nullptr;
}

void ReleaseResource(Handle theResource)
{
    // A handle that no open file gave out gives resNotFound.
    setError(OpenResourceFiles::shared().release(theResource) ? OSErr(noErr) : OSErr(resNotFound));
}
