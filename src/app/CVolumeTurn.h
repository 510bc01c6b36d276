#pragma once
// One installation or removal at a time on the volume. The worker of a
// progress panel takes its turn before it changes anything and gives it up
// when its work is over (the system gives it up too when the process ends,
// however it ends). While another run works on the volume, the worker
// waits: the panel's text names that run's process and Cancel is enabled,
// so that a person can give up waiting. A run that nobody attends waits
// only so long, then names the other process in an alert and ends on its
// error panel.

#include <functional>

#include "core/MacTypes.h"
#include "ui/LPane.h"

class CMainWnd;

class CVolumeTurn {
public:
    // For the panel whose text is the pane label, filled from labelKey.
    CVolumeTurn(CMainWnd& wnd, PaneIDT label, const char* labelKey);
    ~CVolumeTurn();
    CVolumeTurn(const CVolumeTurn&) = delete;
    CVolumeTurn& operator=(const CVolumeTurn&) = delete;

    // Waits, on the worker thread, for the turn, does the work in it and
    // gives the turn up. When the turn does not come, the work is not done
    // and failed and errorText say why. False when the wizard has left the
    // panel meanwhile (Cancel): the worker then ends at once and touches
    // nothing more.
    bool run(const std::function<void()>& work);

private:
    enum Outcome { kTaken, kCancelled, kNotTaken };
    Outcome wait();
    void showWaiting(const char* holder);
    void stopWaiting();
    void setText(const char* text);
    Outcome cannotLock(OSErr error);
    Outcome notTaken(const char* text);

    CMainWnd& mainWnd;
    PaneIDT label;
    const char* labelKey;
};
