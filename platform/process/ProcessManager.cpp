/*
 * Process Manager calls built on ProcessTable, where a host process's serial number is {0, pid}.
 * kCurrentProcess, and the caller's own pid, are resolved to the running process by isCurrent.
 * Information about the current process is built from currentExecutablePath rather than from the
 * table. That path is computed once and cached, unless a test override is set.
 */
#include <unistd.h>

#include <string>

#include "core/HandedFiles.h"
#include "core/VolumeRoot.h"
#include "files/host/MacNames.h"
#include "process/ProcessTable.h"
#include "process/Processes.h"

namespace platform {

namespace {

// Function-local, so that it is ready for loggers constructed during static
// initialisation, which already ask where the executable lies.
std::string& executableOverride()
{
    // An empty string means no override.
    static std::string path;
    return path;
}

bool isCurrent(const ProcessSerialNumber& psn)
{
    // A low word of 2 always counts as the current process, because kCurrentProcess is 2.
    return psn.highLongOfPSN == 0 && (psn.lowLongOfPSN == kCurrentProcess || psn.lowLongOfPSN == UInt32(::getpid()));
}

} // namespace

// The executable is read once: every logger asks for it while the program starts.
std::string currentExecutablePath()
{
    // The override is checked before the cache on each call, so tests can set and clear it at any
    // time.
    if (!executableOverride().empty())
        return executableOverride();
    static const std::string path = [] {
        char target[4096];
        // readlink does not terminate the string, so the length builds it. A failure gives an
        // empty path.
        ssize_t length = ::readlink("/proc/self/exe", target, sizeof target - 1);
        std::string kernelPath = length > 0 ? std::string(target, size_t(length)) : std::string();
        // A process handed files takes the path from VolumeRoot; if that is empty, the kernel's
        // path is used.
        std::string named = HandedFiles::wereHanded() ? VolumeRoot::pathNamed(kernelPath) : std::string();
        return named.empty() ? kernelPath : named;
    }();
    return path;
}

void setCurrentExecutableForTesting(const std::string& path)
{
    executableOverride() = path;
}

} // namespace platform

OSErr GetCurrentProcess(ProcessSerialNumber* psn)
{
    if (!psn)
        return paramErr;
    *psn = platform::ProcessTable::serialNumberOf(::getpid());
    return noErr;
}

OSErr GetNextProcess(ProcessSerialNumber* psn)
{
    if (!psn)
        return paramErr;
    for (const platform::ProcessEntry& entry : platform::ProcessTable::list()) {
        // The list is sorted, so the first larger serial number is the next process. Example: {0,
        // kNoProcess} yields the lowest pid, and the highest host pid is followed by the system
        // entry {1, n}.
        if (*psn < entry.psn) {
            *psn = entry.psn;
            return noErr;
        }
    }
    *psn = {0, kNoProcess};
    return procNotFound;
}

OSErr GetProcessInformation(const ProcessSerialNumber* psn, ProcessInfoRec* info)
{
    if (!psn || !info)
        return paramErr;
    platform::ProcessEntry entry{};
    if (platform::isCurrent(*psn)) {
        std::string path = platform::currentExecutablePath();
        int pid = ::getpid();
        // rfind's npos plus one is 0, so a path without a slash is kept whole. Example:
        // "/opt/x/Installer" becomes "Installer", cut to 31 bytes.
        entry = {platform::ProcessTable::serialNumberOf(pid), path.substr(path.rfind('/') + 1).substr(0, 31),
                 FOUR_CHAR('?', '?', '?', '?'), pid};
        // processAppSpec is filled only for the current process; for others it is left untouched.
        if (info->processAppSpec) {
            OSErr err = platform::specOfHostFile(path, info->processAppSpec);
            if (err != noErr)
                return err;
        }
    } else if (!platform::ProcessTable::find(*psn, &entry)) {
        return procNotFound;
    }
    if (info->processName)
        platform::setPascalText(info->processName, entry.name, sizeof(Str31));
    info->processNumber = entry.psn;
    info->processType = FOUR_CHAR('A', 'P', 'P', 'L');
    info->processSignature = entry.signature;
    // System entries have no launcher.
    info->processLauncher = entry.pid > 0 ? platform::ProcessTable::launcherOf(entry.pid)
                                          : ProcessSerialNumber{0, kNoProcess};
    return noErr;
}

OSErr SetFrontProcess(const ProcessSerialNumber* psn)
{
    // Only the pointer is checked; no process is brought forward.
    return psn ? noErr : paramErr;
}

OSErr SameProcess(const ProcessSerialNumber* psn1, const ProcessSerialNumber* psn2, Boolean* result)
{
    if (!psn1 || !psn2 || !result)
        return paramErr;
    // Both sides are resolved, so kCurrentProcess equals the caller's own {0, pid}.
    auto resolved = [](const ProcessSerialNumber& psn) {
        return platform::isCurrent(psn) ? platform::ProcessTable::serialNumberOf(::getpid()) : psn;
    };
    *result = resolved(*psn1) == resolved(*psn2);
    return noErr;
}
