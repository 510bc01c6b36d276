/*
 * Runs a whole application with the headless UI, driven by a script file and observed through the
 * transcript file. The fixture writes a text resource file beside a test executable path and
 * points environment variables at the script and the transcript. TestApp registers the pane
 * classes that layout 200 uses and opens that window on start-up. The tests then check the order
 * of the transcript lines as script actions, quit requests and a sleeping worker thread play out,
 * and check how windows are built from the resource file or from a resource fork.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <unistd.h>

#include "ui/LException.h"

#include "WriteFile.h"
#include "tests/support/AppleDoubleFiles.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "core/Transcript.h"
#include "process/Processes.h"
#include "ui/LApplication.h"
#include "ui/LCaption.h"
#include "ui/LDialogBox.h"
#include "ui/LMultiPanelView.h"
#include "ui/LPushButton.h"
#include "ui/LRadioButton.h"
#include "ui/LThread.h"
#include "ui/LYieldAttachment.h"
#include "ui/URegistrar.h"
#include "ui/UMainThread.h"

namespace {

// Window 200 has a panel view with two pages: page 1 holds radio buttons 11 and 12 in group 1,
// with 11 on, and page 2 reuses ID 11 for a caption, so only one pane 11 exists at a time; push
// button 20 is the default button and 21 is disabled.
const char* layouts = R"(
window 200 'Tdlg' {
    frame 0 0 300 200
    text "Test"
    pane 10 'mpvw' {
        page 1 {
            pane 11 'rdbt' {
                group 1
                value 1
            }
            pane 12 'rdbt' {
                group 1
            }
        }
        page 2 {
            pane 11 'capt' {
            }
        }
    }
    pane 20 'push' {
        message 20
        default
    }
    pane 21 'push' {
        message 21
        disabled
    }
}
)";

// Writes the messages it hears to the transcript, and on message 20 starts
// a worker that sleeps a while and asks for nothing.
class TestDialog : public LDialogBox {
public:
    // The class ID matches the 'Tdlg' in the layout, which is how CreateWindow picks this class
    // for window 200.
    enum : OSType { class_ID = FOUR_CHAR('T', 'd', 'l', 'g') };
    explicit TestDialog(LStream* stream) : LDialogBox(stream) {}

    void FinishCreateSelf() override
    {
        // Both push buttons report to the dialog; a click on the disabled button 21 still reaches
        // nothing, which the script test depends on.
        for (PaneIDT id : {20, 21})
            dynamic_cast<LPushButton*>(FindPaneByID(id))->AddListener(this);
    }
    void ListenToMessage(MessageT message, void*) override
    {
        // A Pascal string: the first byte is the length, 5, followed by the characters, so the
        // caption becomes "heard".
        Str255 text = {5, 'h', 'e', 'a', 'r', 'd'};
        FindPaneByID(21)->SetDescriptor(text);
        // Only message 20 turns the panel view to page 2, which the transcript records as "page
        // 2".
        if (message == 20)
            dynamic_cast<LMultiPanelView*>(FindPaneByID(10))->SwitchToPanel(2);
    }
};

class TestApp : public LApplication {
public:
    TestApp()
    {
        // Each pane class named in the layout must be registered before Run, or its class ID could
        // not be turned into a pane when window 200 is built.
        RegisterClass_<TestDialog>();
        RegisterClass_<LMultiPanelView>();
        RegisterClass_<LRadioButton>();
        RegisterClass_<LCaption>();
        RegisterClass_<LPushButton>();
        AddAttachment(new LYieldAttachment(-1));
        SetSleepTime(1);
    }
    // Set by StartUp and left null until Run calls it.
    LWindow* window = nullptr;

protected:
    void StartUp() override
    {
        // Builds window 200 from the resource file with the application as its superior; showing
        // it writes "window-open 200" to the transcript.
        window = LWindow::CreateWindow(200, this);
        window->Show();
    }
};

class Worker : public LThread {
protected:
    void* Run() override
    {
        // The pause keeps the worker running while the quit request is handled, so the tests can
        // see whether the quit waits for it.
        Sleep(100);
        platform::Transcript::write("worker done");
        return nullptr;
    }
};

class HeadlessApplication : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The resource file sits in the bundle's Resources folder next to the executable path set
        // on the next line, which is where layouts are looked up.
        writeFile(folder, "Test.app/Contents/Resources/Test.rsrc", layouts);
        platform::setCurrentExecutableForTesting(folder / "Test.app/Contents/MacOS/Test");
        env.set("PLATFORM_UI", "headless");
        env.set("PLATFORM_TRANSCRIPT", folder / "transcript");
        env.set("PLATFORM_SCRIPT", folder / "script");
        // An empty script means the run has no actions, so it ends as soon as the script is used
        // up unless a test writes its own.
        writeFile(folder, "script", "");
    }
    void TearDown() override
    {
        // Clears the executable override so later tests do not look in this fixture's deleted
        // folder.
        platform::setCurrentExecutableForTesting("");
    }
    // The transcript without the process IDs.
    std::vector<std::string> transcript()
    {
        std::istringstream lines(folder.read("transcript"));
        std::vector<std::string> events;
        std::string prefix = std::to_string(::getpid()) + " ";
        for (std::string line; std::getline(lines, line);)
            events.push_back(line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : "?" + line);
        return events;
    }

    TempFolder folder;
    ScopedEnv env;
};

} // namespace

TEST_F(HeadlessApplication, ScriptActionsReachThePanesAndTheEndOfTheScriptQuits)
{
    writeFile(folder, "script", "click 12\nclick 21\nclick 99\nclick 20\ncommand 4\n");
    {
        TestApp app;
        app.Run();
    }
    std::vector<std::string> expected = {
        "window-open 200",
        // click 12: its group's other button goes off
        "value 12 1", "value 11 0",
        // click 21: disabled, nothing; click 99: no such pane, nothing
        "text 21 \"heard\"", "page 2",
        "window-close 200",
        "quit",
    };
    EXPECT_EQ(transcript(), expected);
    // Each action taken is removed from the script, so a completed run leaves it empty.
    EXPECT_EQ(folder.read("script"), "");
}

TEST_F(HeadlessApplication, AQuitTheProgramSendsWhileAWorkerRunsWaitsForTheWorkerToEnd)
{
    writeFile(folder, "script", "");
    UMainThread mainThread;
    TestApp app;
    // The quit is sent before the worker starts, yet "worker done" comes before "quit": a quit the
    // program sends waits for running threads.
    app.SendAEQuit();
    (new Worker)->Resume();
    app.Run();
    std::vector<std::string> events = transcript();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[events.size() - 3], "worker done");
    EXPECT_EQ(events[events.size() - 2], "quit");
    EXPECT_EQ(events.back(), "window-close 200");
}

TEST_F(HeadlessApplication, AQuitAPersonAsksForWhileAWorkerRunsIsRefused)
{
    writeFile(folder, "script", "click 12\n");
    UMainThread mainThread;
    TestApp app;
    // The same quit posted as a menu command, as a person would choose it, is refused while the
    // worker runs, and the run goes on.
    app.PostInput(InputEvent::menuCommand(cmd_Quit));
    (new Worker)->Resume();
    app.Run();
    // Refused, so the run goes on to the script's action after the work.
    std::vector<std::string> expected = {"window-open 200", "quit-refused", "worker done", "value 12 1",
                                         "value 11 0", "quit", "window-close 200"};
    EXPECT_EQ(transcript(), expected);
}

TEST_F(HeadlessApplication, WithoutAResourceFileTheLayoutsComeFromTheExecutablesResourceFork)
{
    // With the resource file gone, the layouts must come from the AppleDouble file beside the
    // executable, which holds its resource fork.
    std::filesystem::remove(folder / "Test.app/Contents/Resources/Test.rsrc");
    std::string executable = writeFile(folder, "Test.app/Contents/MacOS/Test", "");
    std::string fork = "window 300 'wind' {\n    pane 5 'capt' {\n        text \"from the fork\"\n    }\n}\n";
    appledouble::writeBeside(executable, {{appledouble::kResourceFork, fork}});
    RegisterClass_<LWindow>();
    RegisterClass_<LCaption>();
    std::unique_ptr<LWindow> window(LWindow::CreateWindow(300, nullptr));
    EXPECT_EQ(window->FindPaneByID(5)->DescriptorText(), "from the fork");
    window->DoClose();
    // After DoClose the window is freed by DisposeClosedWindows, so the unique_ptr gives up its
    // pointer first and does not free it again.
    window.release();
    LWindow::DisposeClosedWindows();
    // The fork holds only window 300, so asking for 301 throws.
    EXPECT_THROW(LWindow::CreateWindow(301, nullptr), LException);
}

TEST_F(HeadlessApplication, AWindowWhosePaneCannotReadItsLayoutIsNotBuiltAndNothingStaysOpen)
{
    writeFile(folder, "Test.app/Contents/Resources/Test.rsrc",
              "window 400 'wind' {\n    pane 5 'capt' {\n        frame 0 0 wide 20\n    }\n}\n");
    RegisterClass_<LWindow>();
    RegisterClass_<LCaption>();
    try {
        LWindow::CreateWindow(400, nullptr);
        ADD_FAILURE() << "the window was built";
    } catch (const LException& error) {
        EXPECT_NE(std::string(error.what()).find("frame needs numbers"), std::string::npos) << error.what();
    }
    // The failure while reading pane 5's frame must not leave a partly built window in the list of
    // open windows.
    EXPECT_EQ(LWindow::OpenWindows(), std::vector<LWindow*>{});
}
