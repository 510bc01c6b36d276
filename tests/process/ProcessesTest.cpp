/*
 * Tests the emulated process calls. Gestalt reports the version set in PLATFORM_SYSTEM_VERSION.
 * Process enumeration lists processes started on the emulated volume plus the system processes of
 * that version, and the current process names its executable. Quit and restart events sent with
 * AESend end a named process or run PLATFORM_RESTART_COMMAND, each logged to the transcript.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/Transcript.h"
#include "process/AppleEvents.h"
#include "process/Gestalt.h"
#include "process/Processes.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VolumeProcess.h"

namespace {

std::string nameOf(const ProcessSerialNumber& psn)
{
    // Str31 is length-prefixed: name[0] holds the length and the bytes follow. A failed lookup
    // gives an empty string.
    Str31 name{};
    ProcessInfoRec info{};
    info.processInfoLength = sizeof info;
    info.processName = name;
    if (GetProcessInformation(&psn, &info) != noErr)
        return "";
    return std::string(reinterpret_cast<char*>(name + 1), name[0]);
}

std::vector<std::string> runningNames()
{
    std::vector<std::string> names;
    // {0, kNoProcess} starts the enumeration from the beginning; it runs until GetNextProcess
    // returns an error.
    ProcessSerialNumber psn{0, kNoProcess};
    while (GetNextProcess(&psn) == noErr)
        names.push_back(nameOf(psn));
    return names;
}

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

class ProcessesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.set("PLATFORM_ROOT", root.path);
        env.set("PLATFORM_TRANSCRIPT", root / "transcript");
        // Unsetting the restart command keeps a test that sends no restart event from running one.
        env.unset("PLATFORM_RESTART_COMMAND");
    }

    void send(AEEventClass eventClass, AEEventID eventID, DescType type, const void* data, Size size)
    {
        AEAddressDesc target;
        // The target descriptor's type decides how the process is addressed, by serial number or
        // by signature; the event is sent with no reply expected.
        ASSERT_EQ(AECreateDesc(type, data, size, &target), noErr);
        AppleEvent event, reply;
        ASSERT_EQ(AECreateAppleEvent(eventClass, eventID, &target, kAutoGenerateReturnID, kAnyTransactionID, &event),
                  noErr);
        ASSERT_EQ(AESend(&event, &reply, kAENoReply | kAEAlwaysInteract | kAECanSwitchLayer, kAENormalPriority,
                         kAEDefaultTimeout, nullptr, nullptr),
                  noErr);
        AEDisposeDesc(&event);
        AEDisposeDesc(&target);
    }

    TempFolder root;
    ScopedEnv env;
};

} // namespace

TEST_F(ProcessesTest, GestaltAnswersTheEmulatedSystemVersion)
{
    struct Case {
        const char* setting;
        SInt32 version;
    } cases[] = {{"10.2.8", 0x1028}, {"9.2.2", 0x0922}, {"0x1015", 0x1015}};
    for (const Case& c : cases) {
        env.set("PLATFORM_SYSTEM_VERSION", c.setting);
        SInt32 response = 0;
        EXPECT_EQ(Gestalt(gestaltSystemVersion, &response), noErr);
        EXPECT_EQ(response, c.version) << c.setting;
    }
    SInt32 memory = 0;
    EXPECT_EQ(Gestalt(gestaltPhysicalRAMSize, &memory), noErr);
    EXPECT_GT(memory, 0);
}

TEST_F(ProcessesTest, ListsOnlyProcessesOfTheEmulatedVolumeAndTheSystemOnes)
{
    VolumeProcess control(root.path, "DSL Control Panel");
    VolumeProcess uninstaller(root.path, "Deinstallationsprogramm DSL-Modem");
    env.set("PLATFORM_SYSTEM_VERSION", "10.2.8");
    std::vector<std::string> names = runningNames();
    EXPECT_TRUE(contains(names, "DSL Control Panel"));
    // "Deinstallationsprogramm DSL-Modem" holds 33 bytes, so its last two are cut.
    EXPECT_TRUE(contains(names, "Deinstallationsprogramm DSL-Mod")) << "a process name holds 31 bytes";
    EXPECT_TRUE(contains(names, "loginwindow"));
    EXPECT_FALSE(contains(names, "Finder"));
    EXPECT_FALSE(contains(names, "process_tests")); // the host's own programs stay out of reach

    // Under version 9, Finder is listed instead of loginwindow.
    env.set("PLATFORM_SYSTEM_VERSION", "9.2.2");
    names = runningNames();
    EXPECT_TRUE(contains(names, "Finder"));
    EXPECT_FALSE(contains(names, "loginwindow"));
}

TEST_F(ProcessesTest, CurrentProcessReportsItsExecutable)
{
    ProcessSerialNumber psn;
    ASSERT_EQ(GetCurrentProcess(&psn), noErr);
    FSSpec spec{};
    ProcessInfoRec info{};
    info.processInfoLength = sizeof info;
    info.processAppSpec = &spec;
    ASSERT_EQ(GetProcessInformation(&psn, &info), noErr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(spec.name + 1), spec.name[0]), "process_tests");
}

TEST_F(ProcessesTest, QuitEventEndsTheNamedProcess)
{
    VolumeProcess control(root.path, "Control");
    // The serial number's low part is the volume process's pid, which the quit event must reach.
    ProcessSerialNumber psn{0, UInt32(control.pid)};
    send(kCoreEventClass, kAEQuitApplication, typeProcessSerialNumber, &psn, sizeof psn);
    // The process ends by SIGTERM, and the transcript names the process as "Control".
    EXPECT_EQ(control.endingSignal(), SIGTERM);
    EXPECT_NE(root.read("transcript").find("appleevent aevt quit \"Control\""), std::string::npos);
}

TEST_F(ProcessesTest, RestartEventRunsTheRestartCommand)
{
    env.set("PLATFORM_RESTART_COMMAND", "touch '" + (root / "restarted") + "'");
    env.set("PLATFORM_SYSTEM_VERSION", "9.2.2");
    // Under version 9.2.2, the restart event is addressed to Finder by the application signature
    // 'MACS'.
    OSType finder = FOUR_CHAR('M', 'A', 'C', 'S');
    send(kAEFinderEvents, kAERestart, typeApplSignature, &finder, sizeof finder);
    // The restart command runs without being waited for, so the marker file is polled up to 50
    // times, 20 ms apart.
    for (int i = 0; i < 50 && !std::filesystem::exists(root / "restarted"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(std::filesystem::exists(root / "restarted"));
    EXPECT_NE(root.read("transcript").find("appleevent FNDR rest \"Finder\""), std::string::npos);
}
