/*
 * Runs the installer wizard from a bundle with a progress panel whose worker thread sleeps and
 * then either enables and presses Next itself or throws XPel, and checks the recorded events and
 * the Options state that follow. SetUp hands makeTestProgressPanel to both progress panel makers,
 * and TearDown clears them and resets the two file-level switches, so each test starts with a
 * worker that presses Next and with no close request. The panel disables both buttons when built
 * and only resumes its worker in start, so a scripted click on Next cannot move the wizard on
 * before the worker has ended.
 */
#include <gtest/gtest.h>

#include "WizardBundle.h"
#include "app/CMainWnd.h"
#include "app/CPanel.h"
#include "app/Options.h"
#include "app/PanelFactory.h"
#include "log/XPel.h"
#include "text/IniLookup.h"
#include "ui/LApplication.h"
#include "ui/LPushButton.h"
#include "ui/LThread.h"

namespace {

// A progress panel as the engines build it: both buttons disabled, a worker
// that sleeps and then either presses Next or fails with an exception.
enum class WorkerEnd { PressNext, Raise };
// Read by the worker thread in Run; a test sets it before bundle.run and TearDown puts it back to
// PressNext.
WorkerEnd workerEnd = WorkerEnd::PressNext;
bool closeWhileWorking = false;

class TestWorker : public LThread {
public:
    explicit TestWorker(CMainWnd& wnd) : wnd(wnd) {}

protected:
    // Sleeps first so that scripted input already queued meets a panel whose buttons are still
    // disabled. It then enables pane 1051, the Next button the panel disabled, and broadcasts 1051
    // as a press would, which asks the wizard for getNextState.
    void* Run() override
    {
        Sleep(100);
        if (workerEnd == WorkerEnd::Raise)
            throw XPel("Can't open %s", "Installer.ini");
        auto* next = dynamic_cast<LPushButton*>(wnd.FindPaneByID(1051));
        next->Enable();
        next->BroadcastMessage(1051, nullptr);
        return nullptr;
    }

private:
    CMainWnd& wnd;
};

class TestProgressPanel : public CPanel {
public:
    // The worker is created here but stays suspended until start resumes it.
    explicit TestProgressPanel(CMainWnd& wnd) : CPanel(wnd, 3, "INSTALL_TITLE"), worker(new TestWorker(wnd))
    {
        // Both buttons start disabled; only the worker enables Next, so the wizard cannot leave
        // this panel on its own.
        wnd.setButton(1050, getResString("CANCEL"), false);
        wnd.setButton(1051, getResString("NEXT"), false);
        setLabel(1014, getResString("INSTALL_STR"));
    }
    void start() override
    {
        // The close is posted after Resume, so it arrives while the worker is still sleeping,
        // which is the case the third test checks.
        worker->Resume();
        if (closeWhileWorking)
            LApplication::GetApplication()->PostInput(InputEvent::menuCommand(cmd_Close));
    }
    // A thrown XPel sets Options.failed, so the raising worker leads to the error panel (page 5),
    // and a worker that presses Next leads to page 4.
    InstallState getNextState() override { return Options.failed ? STATE_INSTALL_ERROR : STATE_INSTALL_REBOOT; }

private:
    TestWorker* worker;
};

CPanel* makeTestProgressPanel(CMainWnd& wnd)
{
    return new TestProgressPanel(wnd);
}

class Worker : public ::testing::Test {
protected:
    // Both makers get the same function, so whichever progress panel the engine asks for is this
    // one.
    void SetUp() override { setProgressPanelMakers(&makeTestProgressPanel, &makeTestProgressPanel); }
    void TearDown() override
    {
        setProgressPanelMakers(nullptr, nullptr);
        workerEnd = WorkerEnd::PressNext;
        closeWhileWorking = false;
    }
    WizardBundle bundle;
};

} // namespace

TEST_F(Worker, PressesNextAndTheWizardMovesOnWhileKeysWaitForIt)
{
    // The click reaches page 3, and the Return key must wait until the worker has enabled and
    // pressed Next; the wizard only reaches STATE_QUIT if Return is taken on page 4.
    bundle.writeScript("click 1051\nkey return\n");
    bundle.run({"2", "INSTALL"});
    EXPECT_EQ(int(Options.state), int(STATE_QUIT)) << "Return was not taken after the worker had ended";
    EXPECT_TRUE(containsInOrder(bundle.events(), {"page 3", "disable 1050", "disable 1051", "enable 1051",
                                                  "page 4", "text 1003 \"INSTALL_REBOOT_TITLE\"", "window-close 128"}));
}

TEST_F(Worker, AnExceptionLeavingTheWorkerEndsAtTheErrorPanelWithItsMessage)
{
    workerEnd = WorkerEnd::Raise;
    bundle.writeScript("click 1051\n");
    bundle.run({"2", "INSTALL"});
    EXPECT_TRUE(Options.failed);
    EXPECT_STREQ(Options.errorText, "Can't open Installer.ini");
    EXPECT_TRUE(containsInOrder(bundle.events(), {"page 3", "page 5", "text 1007 \"Can't open Installer.ini\"",
                                                  "enable 1050", "enable 1051", "quit"}));
}

TEST_F(Worker, TheCloseBoxWhileTheWorkerRunsIsRefusedAndTheWizardMovesOn)
{
    // A close while the worker runs must be refused ("quit-refused") without stopping it, and the
    // wizard still reaches page 4.
    closeWhileWorking = true;
    bundle.writeScript("click 1051\n");
    bundle.run({"2", "INSTALL"});
    EXPECT_EQ(int(Options.state), int(STATE_INSTALL_REBOOT));
    EXPECT_TRUE(containsInOrder(bundle.events(), {"page 3", "quit-refused", "page 4", "quit", "window-close 128"}));
}
