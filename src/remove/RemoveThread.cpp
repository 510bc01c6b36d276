/*
 * Runs the removal on its own thread. After a pause it shows the REMOVE_UNPLUG string on a classic
 * system, then deletes everything under a progress bar and moves the wizard on.
 */
#include "remove/RemoveThread.h"

#include "app/CProgress.h"
#include "app/CVolumeTurn.h"
#include "app/InstApp.h"
#include "install/InstallThread.h"
#include "log/MessageBox.h"
#include "log/ModuleLoggers.h"
#include "remove/RemovalSteps.h"
#include "remove/Uninstall.h"
#include "system/SystemInfo.h"
#include "system/VolumeFlush.h"
#include "text/IniLookup.h"
#include "text/String.h"

MODULE_TRACE_LOGGER("Install")

namespace {

constexpr UInt32 kPause = 1000;
enum : PaneIDT { kProgressTextPane = 1020 };

} // namespace

CRemoveThread::CRemoveThread(CMainWnd& wnd)
    : LThread(false, 0, threadOption_Default, nullptr), mainWnd(wnd)
{
}

CRemoveThread::~CRemoveThread() = default;

void* CRemoveThread::Run()
{
    Sleep(kPause);
    if (!isOsx())
        messageBox("%s", static_cast<const char*>(getResString("REMOVE_UNPLUG")));
    endThread();
    return nullptr;
}

void* CRemoveThread::endThread()
{
    Sleep(kPause);
    CVolumeTurn turn(mainWnd, kProgressTextPane, "REMOVE_STR");
    bool goOn = turn.run([this] {
        {
            // The total is counted before uninstall starts deleting, while every item is still
            // there.
            CProgress progress(mainWnd, countItemsToRemove());
            uninstall();
            // The inner block ends the progress before the volumes are flushed and the exit status
            // is logged.
            progress.complete();
        }
        flushWrittenVolumes();
        TraceLogger.log("Removal complete, exit status %d", exitStatusOfRun());
    });
    // The wizard goes on to its next panel only when the turn reports that it may.
    if (goOn)
        pressNext(mainWnd);
    return nullptr;
}
