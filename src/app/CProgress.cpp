#include "app/CProgress.h"

#include <algorithm>
#include <climits>

#include "app/CMainWnd.h"
#include "ui/LProgressBar.h"
#include "ui/LThread.h"

namespace {

enum : PaneIDT { kProgressBarPane = 1029 };
constexpr std::chrono::milliseconds kDrawInterval(33);

CProgress* running = nullptr;

} // namespace

CProgress::CProgress(CMainWnd& wnd, long expectedItems)
    : bar(dynamic_cast<LProgressBar*>(wnd.FindPaneByID(kProgressBarPane))),
      lastYield(std::chrono::steady_clock::now()),
      previous(platform::SetFileActivityProc(&CProgress::itemWorkedOn))
{
    running = this;
    if (bar) {
        bar->SetValue(0);
        bar->SetMaxValue(SInt32(std::clamp(expectedItems, 1L, long(INT_MAX))));
    }
}

CProgress::~CProgress()
{
    platform::SetFileActivityProc(previous);
    running = nullptr;
}

void CProgress::complete()
{
    if (bar) {
        bar->SetItemName("");
        bar->SetValue(bar->GetMaxValue());
    }
}

void CProgress::itemWorkedOn(const std::string& name)
{
    // Only the worker's own file work counts, and only the worker yields.
    if (!running || LThread::InMainThread())
        return;
    CProgress& progress = *running;
    ++progress.done;
    if (progress.bar) {
        // The last share is for the end of the work: the bar is full only
        // when the worker says it is done.
        progress.bar->SetValue(SInt32(std::min(progress.done, long(progress.bar->GetMaxValue()) - 1)));
        progress.bar->SetItemName(name);
    }
    auto now = std::chrono::steady_clock::now();
    if (now - progress.lastYield >= kDrawInterval) {
        progress.lastYield = now;
        LThread::Yield();
    }
}
