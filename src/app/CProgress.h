#pragma once
// The progress of a worker thread on its panel: the progress bar (pane
// 1029) counts the items that the File Manager copies, creates and deletes
// while the progress lives, against the number the worker expects, and
// shows the name of the item being worked on. Every item is counted, but
// the worker yields to the window only when about a thirtieth of a second
// has passed since it last did: the window is drawn that often and no more,
// so a long copy neither stands still nor slows down.

#include <chrono>
#include <string>

#include "files/FileActivity.h"

class CMainWnd;
class LProgressBar;

class CProgress {
public:
    // Starts counting towards expectedItems on the bar of the window.
    CProgress(CMainWnd& wnd, long expectedItems);
    ~CProgress();
    CProgress(const CProgress&) = delete;
    CProgress& operator=(const CProgress&) = delete;

    // The work is done: the bar is full.
    void complete();

private:
    static void itemWorkedOn(const std::string& name);

    LProgressBar* bar;
    long done = 0;
    std::chrono::steady_clock::time_point lastYield;
    platform::FileActivityProc previous;
};
