#include "system/Relaunch.h"

#include <cstring>

#include "app/InstallState.h"
#include "app/Options.h"
#include "install/UninstallerStaging.h"
#include "log/ModuleLoggers.h"
#include "log/XPel.h"
#include "security/RelaunchedProcess.h"
#include "system/SystemInfo.h"
#include "system/UtilsOsx.h"
#include "text/String.h"

MODULE_TRACE_LOGGER("InstApp")

namespace {

// The path the program was started by. A program found through PATH has
// only its name there: the relaunch then starts the file this process runs.
String ownExecutable()
{
    if (Options.appPath && std::strchr(Options.appPath, '/'))
        return Options.appPath;
    FSSpec running = getAppSpec();
    return getPath(running.vRefNum, running.parID, String(running.name));
}

} // namespace

bool authorizeAndRestart(bool isInstalling)
{
    return authorizeAndRestartOsx(isInstalling);
}

bool authorizeAndRestartOsx(bool isInstalling)
{
    TraceLogger.log("Authorizing and restarting, isInstalling=%d", isInstalling ? 1 : 0);

    String executable;
    if (isInstalling)
        executable = ownExecutable();
    else if (getUninstTmpPath(&executable))
        throw XPel("Can't get uninstall tmp path");

    String nextState;
    nextState.format("%d", isInstalling ? STATE_LICENSE : STATE_REMOVE);
    const char* arguments[] = {nextState, isInstalling ? "INSTALL" : "REMOVE", nullptr};
    // The new process carries this run on: once this one's wizard has ended,
    // it waits for that process and ends with its status.
    platform::RelaunchedProcess::Starting relaunch;
    return authorizeAndExecute(executable, arguments, true);
}
