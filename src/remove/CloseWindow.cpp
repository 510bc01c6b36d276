#include "remove/CloseWindow.h"

#include "log/ModuleLoggers.h"
#include "process/AppleEvents.h"
#include "process/Processes.h"
#include "text/String.h"

MODULE_LOGGERS("Install")

namespace {

// The process's name, and the process that launched it in *launcher.
String processName(const ProcessSerialNumber& psn, ProcessSerialNumber* launcher = nullptr)
{
    unsigned char name[32] = {0};
    ProcessInfoRec info{};
    info.processInfoLength = 60;
    info.processName = name;
    info.processLauncher = {0, kNoProcess};
    GetProcessInformation(&psn, &info);
    if (launcher)
        *launcher = info.processLauncher;
    return String(static_cast<const unsigned char*>(name));
}

// This program, and the copies of it that relaunched it and wait for it to
// end: the ones that launched it, one after the other, under its own name.
bool isThisProgram(const ProcessSerialNumber& psn)
{
    ProcessSerialNumber run{0, kCurrentProcess};
    ProcessSerialNumber launcher;
    const String ownName = processName(run, &launcher);
    for (;;) {
        Boolean same = false;
        if (SameProcess(&psn, &run, &same) == noErr && same)
            return true;
        run = launcher;
        if (run.lowLongOfPSN == kNoProcess || processName(run, &launcher) != ownName)
            return false;
    }
}

} // namespace

void closeWindow(const char* name)
{
    if (name == nullptr || *name == '\0')
        return;
    TraceLogger.log("Looking for window %s", name);

    ProcessSerialNumber psn{0, kNoProcess};
    while (GetNextProcess(&psn) == noErr) {
        if (String(name) != processName(psn))
            continue;
        TraceLogger.log("Found window %s", name);
        // Quitting would end the installation or removal halfway.
        if (isThisProgram(psn)) {
            TraceLogger.log("Not closing window %s: it is this program", name);
            continue;
        }

        AEAddressDesc target;
        OSErr err = AECreateDesc(typeProcessSerialNumber, &psn, sizeof psn, &target);
        if (err != noErr) {
            ErrorLogger.log("AECreateDesc failed (%d)", err);
            return;
        }
        AppleEvent event;
        err = AECreateAppleEvent(kCoreEventClass, kAEQuitApplication, &target, kAutoGenerateReturnID,
                                 kAnyTransactionID, &event);
        AEDisposeDesc(&target);
        if (err != noErr) {
            ErrorLogger.log("AECreateAppleEvent failed (%d)", err);
            return;
        }
        AESend(&event, nullptr, kAENoReply | kAEAlwaysInteract | kAECanSwitchLayer, kAENormalPriority,
               kAEDefaultTimeout, nullptr, nullptr);
        AEDisposeDesc(&event);
        TraceLogger.log("Closed window %s", name);
    }
}
