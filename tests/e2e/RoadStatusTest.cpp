// How a script sees the whole road, on the real program: the process it
// started ends with the status of the process that process relaunched (the
// installer after its welcome panel, the uninstaller as its staged copy),
// a signal that ends the waiting process leaves the relaunched one at work,
// and what a road wrote is on the disk before its success panel shows.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "EmulatedMac.h"
#include "VolumeLockHolder.h"
#include "tests/support/Eventually.h"

namespace fs = std::filesystem;

namespace {

using Events = std::vector<std::string>;

const std::string installScript = "click 1051\nclick 1051\nclick 1051\n"; // welcome, licence, restart panel
const std::string programFolder = "Applications/DSL Modem";

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

void replaceInFile(const std::string& path, const std::string& from, const std::string& to)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string edited = text.str();
    size_t at = edited.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    std::ofstream(path) << edited.replace(at, from.size(), to);
}

void installFirst(EmulatedMac& mac)
{
    ASSERT_EQ(mac.run(mac.installer(), {"2", "INSTALL"}, "click 1051\nclick 1051\n"), 0);
    ASSERT_TRUE(fs::exists(mac.uninstaller()));
    fs::remove(mac.folder / "transcript");
}

struct Road {
    const char* name;
    bool removal; // from the installed uninstaller, else from the installer
    const char* script;
    std::function<void(EmulatedMac&)> prepare;
    const char* auth;
    int status;
    Events pages; // of every process of the road
    size_t processes;
};

void PrintTo(const Road& road, std::ostream* out)
{
    *out << road.name;
}

class RoadStatus : public ::testing::TestWithParam<Road> {};

} // namespace

TEST_P(RoadStatus, IsTheStatusOfTheStartedProcess)
{
    const Road& road = GetParam();
    EmulatedMac mac("10.2.8");
    if (road.removal)
        installFirst(mac);
    if (road.prepare)
        road.prepare(mac);

    int status = mac.run(road.removal ? mac.uninstaller() : mac.installer(), {}, road.script, road.auth);

    EXPECT_EQ(status, road.status);
    EXPECT_EQ(mac.lines("page "), road.pages);
    EXPECT_EQ(mac.processCount(), road.processes);
    if (road.processes > 1) {
        EXPECT_TRUE(contains(mac.log(), "InstApp->Relaunched process ended, exit status " +
                                            std::to_string(road.status) + "\n"))
            << mac.log();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Roads, RoadStatus,
    ::testing::Values(
        Road{"InstallationCompletes", false, installScript.c_str(), nullptr, "grant", 0,
             {"page 1", "page 2", "page 3", "page 4"}, 2},
        Road{"InstallationFails", false, installScript.c_str(),
             [](EmulatedMac& mac) {
                 replaceInFile(mac.volume() + "/Installer.app/Contents/InstallerFiles/Installer.ini",
                               "DriverType = WAN", "DriverType = lan");
             },
             "grant", 1, {"page 1", "page 2", "page 3", "page 5"}, 2},
        Road{"InstallationCancelledAfterTheRelaunch", false, "click 1051\nclick 1050\n", nullptr, "grant", 0,
             {"page 1", "page 2"}, 2},
        Road{"InstallationRightRefused", false, "click 1051\n", nullptr, "deny", 1, {"page 1"}, 1},
        Road{"RemovalCompletes", true, "click 1051\nclick 1051\n", nullptr, "grant", 0,
             {"page 6", "page 7", "page 8"}, 2},
        Road{"RemovalFails", true, "click 1051\nclick 1051\n",
             [](EmulatedMac& mac) { fs::remove_all(mac.volume() + "/Library/Modem Scripts"); }, "grant", 1,
             {"page 6", "page 7", "page 9"}, 2},
        Road{"RemovalRightRefused", true, "click 1051\n", nullptr, "deny", 1, {"page 6"}, 1}),
    [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

// The whole road started as from a terminal, in a process group of its own:
// the relaunched installer waits for its turn on the volume while the
// installer it was started by waits for it, and Ctrl+C interrupts the group.
TEST(RoadStatus, ASignalThatEndsTheWaitingProcessLeavesTheRelaunchedOneAtWork)
{
    EmulatedMac mac("10.2.8");
    VolumeLockHolder other(mac.volume());
    ASSERT_TRUE(other.held());
    pid_t started = mac.start("/usr/bin/setsid", {mac.installer()}, installScript);
    ASSERT_TRUE(eventually([&] { return !mac.lines("text 1014 \"Another installation").empty(); }, kWholeRunPatience));

    ASSERT_EQ(::kill(-started, SIGINT), 0);
    ASSERT_EQ(::waitpid(started, nullptr, 0), started);
    other.release();

    mac.waitForTheRun();
    EXPECT_EQ(mac.lines("page "), (Events{"page 1", "page 2", "page 3", "page 4"}));
    EXPECT_TRUE(contains(mac.log(), "InstallPanel->Installation complete, exit status 0\n"));
    EXPECT_FALSE(contains(mac.log(), "InstApp->Relaunched process ended"));
    EXPECT_TRUE(fs::exists(mac.uninstaller()));
}

// The system calls of the installation, in the order they were made: the
// volume is synced once, and only then does the restart panel (page 4) show.
TEST(RoadStatus, TheSuccessPanelComesAfterTheWrittenVolumeIsSynced)
{
#ifdef DSL_SANITIZE
    // LeakSanitizer cannot stop the threads of a traced process and reports
    // what they hold as leaks.
    GTEST_SKIP() << "a traced process is not checked for leaks";
#endif
    for (bool removal : {false, true}) {
        SCOPED_TRACE(removal ? "removal" : "installation");
        EmulatedMac mac("10.2.8");
        if (removal)
            installFirst(mac);
        std::string trace = mac.folder / "syscalls";
        std::vector<std::string> arguments = {"-f", "-qq", "-s", "200", "-e", "trace=syncfs,write", "-o", trace,
                                              mac.installer(), removal ? "9" : "2", removal ? "REMOVE" : "INSTALL"};

        int status = mac.run("/usr/bin/strace", arguments, "click 1051\nclick 1051\n");
        if (status != 0 && contains(mac.errors(), "ptrace"))
            GTEST_SKIP() << "system calls cannot be traced here: " << mac.errors();

        ASSERT_EQ(status, 0) << mac.errors();
        std::ifstream calls(trace);
        std::vector<std::string> order;
        for (std::string line; std::getline(calls, line);) {
            if (contains(line, "syncfs(") && contains(line, "= 0"))
                order.push_back("syncfs");
            else if (contains(line, removal ? " page 8\\n\"" : " page 4\\n\""))
                order.push_back("success panel");
            else if (contains(line, removal ? "Removal complete" : "Installation complete"))
                order.push_back("closing line");
        }
        EXPECT_EQ(order, (std::vector<std::string>{"syncfs", "closing line", "success panel"}));
        EXPECT_TRUE(contains(mac.log(), "Install->Flushed 1 volume to disk\n"));
        EXPECT_TRUE(contains(mac.log(), removal ? "Install->Removal complete, exit status 0\n"
                                                : "InstallPanel->Installation complete, exit status 0\n"));
    }
}
