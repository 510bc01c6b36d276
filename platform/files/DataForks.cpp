// Data fork access: FSpOpenDF and the calls on an open file reference number.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/Files.h"
#include "files/host/HostErrors.h"
#include "files/host/ItemLocator.h"
#include "files/metadata/MacMetadata.h"
#include "files/OpenForkTable.h"
#include "files/host/RegularFiles.h"

using namespace platform;

// Opens the data fork as a host regular file and enters its descriptor in the shared fork table,
// whose number comes back in refNum; a folder gives fnfErr.
OSErr FSpOpenDF(const FSSpec* spec, SInt8 permission, SInt16* refNum)
{
    if (!spec || !refNum)
        return paramErr;
    Item item;
    OSErr err = locateItem(spec->vRefNum, spec->parID, spec->name, &item);
    if (err != noErr)
        return err;
    if (item.isFolder())
        return fnfErr;
    // The lock comes from the item's metadata, so it is checked here; host permissions are met by
    // the open itself.
    bool wantsWrite = permission == fsWrPerm || permission == fsRdWrPerm;
    bool locked = metadataSummaryOf(item).entries.locked();
    if (wantsWrite && locked)
        return fLckdErr;

    OpenFork fork;
    // fsCurPerm on a locked file opens read only. Every value other than fsRdPerm, including an
    // unlocked fsCurPerm, tries read-write first.
    if (permission == fsRdPerm || (permission == fsCurPerm && locked)) {
        err = openRegularFile(item, O_RDONLY, &fork.descriptor);
    } else {
        err = openRegularFile(item, O_RDWR, &fork.descriptor);
        fork.writable = err == noErr;
        // When read-write is refused, fsCurPerm falls back to read only and writable stays false;
        // other permissions return the refusal.
        if (permission == fsCurPerm && (err == permErr || err == wPrErr))
            err = openRegularFile(item, O_RDONLY, &fork.descriptor);
    }
    if (err != noErr)
        return err;
    *refNum = OpenForkTable::shared().add(fork);
    return noErr;
}

// Reads until count bytes arrive or the file ends, retrying interrupted reads; once the arguments
// pass, count always holds the bytes read.
OSErr FSRead(SInt16 refNum, long* count, void* buffer)
{
    OpenFork* fork = OpenForkTable::shared().find(refNum);
    if (!fork)
        return rfNumErr;
    if (!count || *count < 0 || (!buffer && *count > 0))
        return paramErr;
    long wanted = *count;
    long done = 0;
    while (done < wanted) {
        ssize_t got = read(fork->descriptor, static_cast<char*>(buffer) + done, size_t(wanted - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *count = done;
            return macErrorOf(errno);
        }
        if (got == 0)
            break;
        done += got;
    }
    *count = done;
    // Example: asking for 100 bytes 40 before the end gives count 40 and eofErr.
    return done < wanted ? OSErr(eofErr) : OSErr(noErr);
}

OSErr FSWrite(SInt16 refNum, long* count, const void* buffer)
{
    OpenFork* fork = OpenForkTable::shared().find(refNum);
    if (!fork)
        return rfNumErr;
    if (!count || *count < 0 || (!buffer && *count > 0))
        return paramErr;
    // A fork opened read only refuses every write with count 0 before anything reaches the host.
    if (!fork->writable) {
        *count = 0;
        return wrPermErr;
    }
    long wanted = *count;
    long done = 0;
    while (done < wanted) {
        ssize_t put = write(fork->descriptor, static_cast<const char*>(buffer) + done, size_t(wanted - done));
        if (put < 0 && errno == EINTR)
            continue;
        // A write of zero bytes would make no progress and repeat endlessly, so it ends the loop
        // as ioErr.
        if (put <= 0) {
            *count = done;
            return put < 0 ? macErrorOf(errno) : OSErr(ioErr);
        }
        done += put;
    }
    *count = done;
    return noErr;
}

// The end of file is the host size at the time of the call; a null logEOF only checks refNum.
OSErr GetEOF(SInt16 refNum, long* logEOF)
{
    OpenFork* fork = OpenForkTable::shared().find(refNum);
    if (!fork)
        return rfNumErr;
    struct stat info {};
    if (fstat(fork->descriptor, &info) != 0)
        return macErrorOf(errno);
    if (logEOF)
        *logEOF = long(info.st_size);
    return noErr;
}

OSErr SetEOF(SInt16 refNum, long logEOF)
{
    OpenFork* fork = OpenForkTable::shared().find(refNum);
    if (!fork)
        return rfNumErr;
    if (logEOF < 0)
        return paramErr;
    if (!fork->writable)
        return wrPermErr;
    if (ftruncate(fork->descriptor, off_t(logEOF)) != 0)
        return macErrorOf(errno);
    // Truncation does not move the descriptor's offset, so a mark past the new end is pulled back
    // to it; growing the file leaves the mark.
    if (lseek(fork->descriptor, 0, SEEK_CUR) > off_t(logEOF))
        lseek(fork->descriptor, off_t(logEOF), SEEK_SET);
    return noErr;
}

OSErr GetFPos(SInt16 refNum, long* filePos)
{
    OpenFork* fork = OpenForkTable::shared().find(refNum);
    if (!fork)
        return rfNumErr;
    off_t position = lseek(fork->descriptor, 0, SEEK_CUR);
    if (position < 0)
        return macErrorOf(errno);
    if (filePos)
        *filePos = long(position);
    return noErr;
}

// Positions beyond the end of the file leave the mark at the end (eofErr);
// positions before its start are refused (posErr).
OSErr SetFPos(SInt16 refNum, SInt16 posMode, long posOff)
{
    OpenFork* fork = OpenForkTable::shared().find(refNum);
    if (!fork)
        return rfNumErr;
    // Size and mark are read first; the relative modes need them.
    long endOfFile = 0;
    long mark = 0;
    OSErr err = GetEOF(refNum, &endOfFile);
    if (err == noErr)
        err = GetFPos(refNum, &mark);
    if (err != noErr)
        return err;
    long target = 0;
    switch (posMode) {
    // fsAtMark leaves the mark, whatever posOff says.
    case fsAtMark:
        return noErr;
    case fsFromStart:
        target = posOff;
        break;
    case fsFromLEOF:
        target = endOfFile + posOff;
        break;
    case fsFromMark:
        target = mark + posOff;
        break;
    default:
        return paramErr;
    }
    // Example: with size 100 and mark 30, fsFromMark -50 gives -20 and posErr with the mark
    // unchanged; fsFromLEOF 10 gives 110, so the mark goes to 100 with eofErr.
    if (target < 0)
        return posErr;
    err = target > endOfFile ? OSErr(eofErr) : OSErr(noErr);
    if (target > endOfFile)
        target = endOfFile;
    if (lseek(fork->descriptor, off_t(target), SEEK_SET) < 0)
        return macErrorOf(errno);
    return err;
}

OSErr FSClose(SInt16 refNum)
{
    // The entry leaves the table before close, so refNum is gone even if close fails.
    int descriptor = OpenForkTable::shared().remove(refNum);
    if (descriptor < 0)
        return rfNumErr;
    // EINTR counts as closed; the descriptor is not closed again.
    return close(descriptor) == 0 || errno == EINTR ? OSErr(noErr) : macErrorOf(errno);
}
