#pragma once
// Process Manager: the host's processes, as the emulated machine lists them,
// plus the system's own ("loginwindow" on Mac OS X, the Finder on Mac OS 9).

#include <string>

#include "core/MacTypes.h"
#include "files/Files.h"

struct ProcessSerialNumber {
    UInt32 highLongOfPSN;
    UInt32 lowLongOfPSN;
};

enum : UInt32 { kNoProcess = 0, kSystemProcess = 1, kCurrentProcess = 2 };

struct ProcessInfoRec {
    UInt32 processInfoLength;
    StringPtr processName;
    ProcessSerialNumber processNumber;
    UInt32 processType;
    OSType processSignature;
    UInt32 processMode;
    Ptr processLocation;
    UInt32 processSize;
    UInt32 processFreeMem;
    ProcessSerialNumber processLauncher;
    UInt32 processLaunchDate;
    UInt32 processActiveTime;
    FSSpec* processAppSpec;
};

OSErr GetCurrentProcess(ProcessSerialNumber* psn);
OSErr GetNextProcess(ProcessSerialNumber* psn);
// processLauncher is the process that started it: its nearest ancestor
// that the list holds (a relaunched installer's is the installer that waits
// for it, whatever ran between them), or {0, kNoProcess}.
OSErr GetProcessInformation(const ProcessSerialNumber* psn, ProcessInfoRec* info);
OSErr SetFrontProcess(const ProcessSerialNumber* psn);
// Whether two serial numbers name the same process (kCurrentProcess names
// the calling one).
OSErr SameProcess(const ProcessSerialNumber* psn1, const ProcessSerialNumber* psn2, Boolean* result);

namespace platform {

// Host path of the running executable. A process started with the
// administrator right names it on the volume it was handed, as it lay when
// the process started: it is reached from the volume's root folder, held
// open, whatever is put at that path afterwards.
std::string currentExecutablePath();
// Tests that run the system in-process stand for a program started from a
// bundle: the current process then reports this executable path instead of
// its own. An empty path restores the real one.
void setCurrentExecutableForTesting(const std::string& path);

} // namespace platform
