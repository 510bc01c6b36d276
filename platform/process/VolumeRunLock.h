#pragma once
// One installation or removal at a time on the startup volume: an exclusive
// flock on the file "DSL Installer Lock" in the volume's private/tmp folder,
// which every user of the emulated Mac shares. The kernel releases the lock
// when the process that holds it ends, however it ends, so a killed run
// never keeps the next one waiting.
//
// The folders are made when missing (private 0755, tmp 01777, as FindFolder
// makes them) and reached from the volume's root without following a
// symbolic link; so is the file, made when missing with mode 0644 so that a
// run of any user can lock it, and refused unless it is a regular file. It
// is never removed. The lock's descriptor is not inherited by the programs
// the process starts.

#include <chrono>
#include <string>

#include "core/MacTypes.h"

namespace platform {

class VolumeRunLock {
public:
    // Takes the lock unless another process holds it; *taken tells whether
    // this process holds it now (taking it again changes nothing). noErr, or
    // the error that kept the file from being opened (permErr for an item
    // that is no regular file).
    static OSErr take(bool* taken);
    static void release();

    struct Holder {
        int pid = 0;      // 0 when it cannot be told
        std::string name; // as the Process Manager names it
    };
    // The process that holds the lock.
    static Holder holder();

    // How long a run that nobody attends (headless) waits for its turn:
    // PLATFORM_LOCK_WAIT; with windows, a person decides, and a run waits
    // as long as it takes (max()).
    static std::chrono::milliseconds patience();
};

} // namespace platform
