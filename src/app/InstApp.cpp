#include "app/InstApp.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "app/CInstApp.h"
#include "app/Options.h"
#include "app/PostRunAction.h"
#include "app/StartState.h"
#include "core/MacMemory.h"
#include "core/PlatformTexts.h"
#include "log/MessageBox.h"
#include "log/ModuleLoggers.h"
#include "log/XPel.h"
#include "process/Processes.h"
#include "security/RelaunchedProcess.h"
#include "system/Reboot.h"
#include "system/SystemInfo.h"
#include "text/IniLookup.h"
#include "ui/LGrowZone.h"

MODULE_LOGGERS("InstApp")

namespace {

const char* argumentOrNone(int argc, const char* const* argv, int index)
{
    return index < argc && argv[index] ? argv[index] : "(none)";
}

// The platform's own texts (its menu, its notes, the password dialog) in
// the bundle's language, where Strings.ini has them.
std::optional<std::string> platformText(const char* key)
{
    try {
        String text;
        if (findResString(key, text))
            return std::string(text);
    } catch (const XPel&) {
        // Without readable texts the platform speaks English.
    }
    return std::nullopt;
}

void prepareProcess()
{
    platform::PlatformTexts::setSource(&platformText);
    MoreMasterPointers(192);
    // The memory reserve lives as long as the process.
    static LGrowZone* memoryReserve = new LGrowZone(20000);
    (void)memoryReserve;
    ProcessSerialNumber self;
    GetCurrentProcess(&self);
    SetFrontProcess(&self);
}

// The run cannot go on: the reason is shown, logged and written to standard
// error, and the program ends with its failure status.
int stop(const char* reason)
{
    // The message is shown as it is, never read as a format.
    messageBox("%s", reason);
    ErrorLogger.log("%s", reason);
    std::fprintf(stderr, "%s\n", reason);
    return kExitFailure;
}

// The part of the run in this process: start-up, the wizard, the action
// its final state asks for and the restart.
int runThisProcess(int argc, const char* const* argv)
{
    prepareProcess();
    std::unique_ptr<CInstApp> application;
    try {
        logSysInfo();
        TraceLogger.log("argc=%d \nargv[0]=%s \nargv[1]=%s \nargv[2]=%s \nargv[3]=%s", argc,
                        argumentOrNone(argc, argv, 0), argumentOrNone(argc, argv, 1), argumentOrNone(argc, argv, 2),
                        argumentOrNone(argc, argv, 3));
        Options.appPath = argc > 0 ? argv[0] : nullptr;
        Options.state = chooseStartState(argc, argv);
        application = std::make_unique<CInstApp>();
        application->Run();
        if (performPostRunAction(Options.state))
            return kExitFailure;
        if (Options.reboot)
            reboot();
        return exitStatusOfRun();
    } catch (const XPel& error) {
        application.reset();
        return stop(error.getMessage());
    } catch (const std::exception& error) {
        // The framework's own failure, such as a window that cannot be built.
        application.reset();
        return stop(error.what());
    }
}

// A run that relaunched itself ends, once its own part is over and its
// window gone, with the status of the process it started, so that the
// status of the process a person or a script started tells how the whole
// road ended.
int statusOfTheRoad(int ownStatus)
{
    if (!platform::RelaunchedProcess::exists())
        return ownStatus;
    int status = platform::RelaunchedProcess::waitForExit();
    // An end that cannot be learnt is no success.
    if (status < 0)
        status = kExitFailure;
    TraceLogger.log("Relaunched process ended, exit status %d", status);
    return status;
}

} // namespace

int exitStatusOfRun()
{
    return Options.failed ? kExitFailure : kExitSuccess;
}

int runInstaller(int argc, const char* const* argv)
{
    return statusOfTheRoad(runThisProcess(argc, argv));
}
