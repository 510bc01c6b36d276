/*
 * Gives a worker thread its turn on the volume through VolumeRunLock: run waits for the lock, does
 * the work only when it was taken and then releases it; the destructor releases too, so an
 * exception out of the work still gives the turn up. While waiting, the label pane names the
 * holding process and the Cancel button is enabled. A timeout or a lock error is logged and
 * recorded in Options as the run's failure.
 */
#include "app/CVolumeTurn.h"

#include <chrono>

#include "app/CMainWnd.h"
#include "app/Options.h"
#include "log/MessageBox.h"
#include "log/ModuleLoggers.h"
#include "process/VolumeRunLock.h"
#include "text/IniLookup.h"
#include "text/String.h"
#include "ui/LThread.h"

MODULE_ERROR_LOGGER("Install")

namespace {

enum : PaneIDT { kCancelButton = 1050 };
constexpr UInt32 kPollInterval = 200;

// The run that holds the volume, as the texts name it.
String otherRun()
{
    platform::VolumeRunLock::Holder holder = platform::VolumeRunLock::holder();
    String text;
    if (holder.pid > 0)
        text.format("%s (process %d)", holder.name.empty() ? "?" : holder.name.c_str(), holder.pid);
    else
        text = "a process that is just ending";
    return text;
}

} // namespace

CVolumeTurn::CVolumeTurn(CMainWnd& wnd, PaneIDT label, const char* labelKey)
    : mainWnd(wnd), label(label), labelKey(labelKey)
{
}

CVolumeTurn::~CVolumeTurn()
{
    platform::VolumeRunLock::release();
}

bool CVolumeTurn::run(const std::function<void()>& work)
{
    Outcome outcome = wait();
    if (outcome == kTaken)
        work();
    platform::VolumeRunLock::release();
    return outcome != kCancelled;
}

CVolumeTurn::Outcome CVolumeTurn::wait()
{
    using namespace std::chrono;
    const InstallState waitingIn = Options.state;
    bool taken = false;
    OSErr error = platform::VolumeRunLock::take(&taken);
    // A turn taken at once, or an error, ends the wait before anything on the panel is changed.
    if (taken || error != noErr)
        return taken ? kTaken : cannotLock(error);

    const milliseconds patience = platform::VolumeRunLock::patience();
    const steady_clock::time_point start = steady_clock::now();
    String waitingFor;
    for (;;) {
        String holder = otherRun();
        if (duration_cast<milliseconds>(steady_clock::now() - start) >= patience) {
            // An empty waitingFor means the panel was never changed, so there is nothing to
            // restore.
            if (!waitingFor.isEmpty())
                stopWaiting();
            String text;
            text.format("Another installation or removal is still at work on this volume: %s",
                        static_cast<const char*>(holder));
            messageBox("%s", static_cast<const char*>(text));
            return notTaken(text);
        }
        // otherRun never returns an empty text, so the first pass always shows the waiting text;
        // later passes change it only when the holder's description changes.
        if (holder != waitingFor) {
            waitingFor = holder;
            showWaiting(holder);
        }
        // Each pass sleeps 200 ms, so a patience of one second allows about five tries.
        LThread::Sleep(kPollInterval);
        // Cancel (or Return or Escape for it) has left the panel: the window
        // is no longer the worker's to touch.
        if (Options.state != waitingIn)
            return kCancelled;
        error = platform::VolumeRunLock::take(&taken);
        if (taken || error != noErr) {
            stopWaiting();
            return taken ? kTaken : cannotLock(error);
        }
    }
}

void CVolumeTurn::showWaiting(const char* holder)
{
    String text;
    text.format("Another installation or removal is at work on this volume: %s. Waiting for it to end...", holder);
    setText(text);
    mainWnd.setButton(kCancelButton, getResString("CANCEL"), true);
}

void CVolumeTurn::stopWaiting()
{
    mainWnd.setButton(kCancelButton, getResString("CANCEL"), false);
    setText(getResString(labelKey));
}

void CVolumeTurn::setText(const char* text)
{
    if (LPane* pane = mainWnd.FindPaneByID(label)) {
        String descriptor(text);
        pane->SetDescriptor(descriptor.getPascalStr());
    }
}

CVolumeTurn::Outcome CVolumeTurn::cannotLock(OSErr error)
{
    String text;
    text.format("Can't lock the volume (%d)", error);
    return notTaken(text);
}

CVolumeTurn::Outcome CVolumeTurn::notTaken(const char* text)
{
    // Every way the turn is not taken ends here: the reason is logged, and Options records the run
    // as failed with it as the error text.
    ErrorLogger.log("%s", text);
    Options.failed = true;
    Options.errorText = text;
    return kNotTaken;
}
