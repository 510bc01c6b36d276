/*
 * Maps a host errno to a Mac error number with one switch; any errno not named becomes ioErr, and
 * only an access refusal depends on the operation.
 */
#include "files/host/HostErrors.h"

#include <cerrno>

namespace platform {

OSErr macErrorOf(int hostErrno, HostOperation operation)
{
    switch (hostErrno) {
    case 0:
        return noErr;
    case ENOENT:
        return fnfErr;
    case ENOTDIR:
        return dirNFErr;
    case EEXIST:
        return dupFNErr;
    case ENOTEMPTY:
    case EBUSY:
    case ETXTBSY:
        return fBsyErr;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return dskFulErr;
    case EROFS:
        return wPrErr;
    case ENAMETOOLONG:
        return bdNamErr;
    case ENOMEM:
        return memFullErr;
    case EMFILE:
    case ENFILE:
        return tmfoErr;
    case ELOOP:
        return permErr;
    case EACCES:
    case EPERM:
        // EACCES or EPERM gives permErr for open and other, afpAccessDenied for create and remove;
        // the casts give both branches one type.
        return operation == HostOperation::open || operation == HostOperation::other ? OSErr(permErr) : OSErr(afpAccessDenied);
    default:
        return ioErr;
    }
}

} // namespace platform
