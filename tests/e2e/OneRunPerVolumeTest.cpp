// One installation or removal at a time on a volume, on the real program:
// runs started together take turns, a run waits while another holds the
// volume and, headless, gives up after PLATFORM_LOCK_WAIT seconds naming
// it, a killed run keeps nobody waiting, and the lock's file is never
// reached through a link.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "EmulatedMac.h"
#include "VolumeLockHolder.h"
#include "tests/support/Eventually.h"

namespace fs = std::filesystem;

namespace {

using Events = std::vector<std::string>;

const std::string waitingLine = "text 1014 \"Another installation or removal is at work on this volume: ";
const std::string programFolder = "Applications/DSL Modem";

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::string contentOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every item under root by relative path: a file's bytes, or "<folder>".
std::map<std::string, std::string> treeOf(const std::string& root, const std::string& leftOut = "")
{
    std::map<std::string, std::string> tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        std::string relative = fs::relative(it->path(), root).string();
        if (!leftOut.empty() && relative.rfind(leftOut, 0) == 0)
            continue;
        tree[relative] = it->is_directory() ? "<folder>" : contentOf(it->path());
    }
    return tree;
}

// The installed items are the payload, item for item, and the uninstaller is there.
void expectPayloadInstalled(const EmulatedMac& mac)
{
    std::string payload = mac.volume() + "/Installer.app/Contents/OSX/";
    EXPECT_EQ(treeOf(mac.volume() + "/" + programFolder, "Uninstall DSL Modem.app"), treeOf(payload + "Apps"));
    EXPECT_EQ(treeOf(mac.volume() + "/System/Library/Extensions"), treeOf(payload + "Drivers/WAN"));
    EXPECT_EQ(treeOf(mac.volume() + "/Library/Modem Scripts"), treeOf(payload + "ModemScripts"));
    EXPECT_TRUE(fs::exists(mac.uninstaller()));
}

// The pids of the processes that wrote an event starting with prefix, in
// the order of their first such event.
std::vector<std::string> writers(const EmulatedMac& mac, const std::string& prefix)
{
    std::vector<std::string> pids;
    std::istringstream transcript(mac.folder.read("transcript"));
    for (std::string line; std::getline(transcript, line);) {
        std::string pid = line.substr(0, line.find(' '));
        if (line.compare(pid.size() + 1, prefix.size(), prefix) == 0 &&
            std::find(pids.begin(), pids.end(), pid) == pids.end())
            pids.push_back(pid);
    }
    return pids;
}

// The events of the transcript with the pid that wrote them.
std::vector<std::pair<std::string, std::string>> eventsByProcess(const EmulatedMac& mac)
{
    std::vector<std::pair<std::string, std::string>> events;
    std::istringstream transcript(mac.folder.read("transcript"));
    for (std::string line; std::getline(transcript, line);) {
        size_t space = line.find(' ');
        events.emplace_back(line.substr(0, space), line.substr(space + 1));
    }
    return events;
}

std::string thisProgramName()
{
    std::string argument = contentOf("/proc/self/cmdline");
    argument = argument.substr(0, argument.find('\0'));
    return argument.substr(argument.rfind('/') + 1);
}

int exitStatusOf(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// Both installations wait for the volume at first, held by the test; once
// it is free, one works while the other waits for it by name, and then the
// other works. Both roads end complete, and their work never interleaves.
TEST(OneRunPerVolume, TwoInstallationsStartedTogetherTakeTurns)
{
    EmulatedMac mac("10.2.8");
    // Applications of many files, so that each installation works long
    // enough for the other to see whom it waits for.
    std::string manuals = mac.volume() + "/Installer.app/Contents/OSX/Apps/Manuals";
    fs::create_directories(manuals);
    // Dated in the past: a copy shows the date of its source without
    // metadata of its own, however slowly the pages were written.
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    for (int page = 0; page < 1000; ++page) {
        std::string path = manuals + "/page " + std::to_string(page);
        std::ofstream(path) << "page " << page;
        fs::last_write_time(path, longAgo);
    }
    // The folder too: written over more than a second, its modification
    // date would come after its birth and its copy carry a creation date
    // of its own.
    fs::last_write_time(manuals, longAgo);
    VolumeLockHolder test(mac.volume());
    ASSERT_TRUE(test.held());
    pid_t first = mac.start(mac.installer(), {}, "click 1051\nclick 1051\nclick 1051\n");
    mac.scriptFile = "second script";
    pid_t second = mac.start(mac.installer(), {}, "click 1051\nclick 1051\nclick 1051\n");
    ASSERT_TRUE(eventually([&] { return writers(mac, waitingLine).size() == 2; }, kWholeRunPatience)) << mac.folder.read("transcript");

    test.release();

    EXPECT_EQ(exitStatusOf(first), 0);
    EXPECT_EQ(exitStatusOf(second), 0);
    mac.waitForTheRun();
    // The progress of one relaunched installer ends before the other's begins.
    std::vector<std::string> working = writers(mac, "value 1029 ");
    ASSERT_EQ(working.size(), 2u);
    std::string seenLast;
    int switches = 0;
    for (const auto& [pid, event] : eventsByProcess(mac)) {
        if (event.rfind("value 1029 ", 0) == 0 && pid != seenLast) {
            ++switches;
            seenLast = pid;
        }
    }
    EXPECT_EQ(switches, 2) << "the two installations worked at the same time";
    bool secondWaitedForFirst = false;
    for (const auto& [pid, event] : eventsByProcess(mac)) {
        if (pid == working[1] && contains(event, "Installer (process " + working[0] + ")"))
            secondWaitedForFirst = true;
    }
    EXPECT_TRUE(secondWaitedForFirst) << mac.folder.read("transcript");
    expectPayloadInstalled(mac);
}

// The run holding the volume is killed; the kernel gives the volume free at
// once, and the next run, which would not wait at all, completes.
TEST(OneRunPerVolume, ARunKilledWhileItHoldsTheVolumeKeepsNobodyWaiting)
{
    EmulatedMac mac("10.2.8");
    pid_t killed = mac.start(mac.installer(), {"2", "INSTALL"}, "click 1051\nclick 1051\n");
    ASSERT_TRUE(eventually([&] { return mac.exists(programFolder); }, kWholeRunPatience));
    EXPECT_FALSE(VolumeLockHolder(mac.volume()).held()) << "the installation does not hold the volume";
    ::kill(killed, SIGKILL);
    ::waitpid(killed, nullptr, 0);
    fs::remove(mac.folder / "transcript");
    mac.settings = {"PLATFORM_LOCK_WAIT=0"};

    EXPECT_EQ(mac.run(mac.installer(), {"2", "INSTALL"}, "click 1051\nclick 1051\n"), 0);

    EXPECT_EQ(mac.lines("page "), (Events{"page 2", "page 3", "page 4"}));
    EXPECT_EQ(mac.lines("text 1014"), Events{"text 1014 \"The DSL modem software is being installed. Please wait.\""});
    expectPayloadInstalled(mac);
}

// Headless, nobody can cancel: a run waits PLATFORM_LOCK_WAIT seconds, then
// names the process that holds the volume in an alert and ends on its error
// panel, having changed nothing.
TEST(OneRunPerVolume, AHeadlessRunGivesUpNamingTheProcessThatHoldsTheVolume)
{
    const std::string holder = thisProgramName() + " (process " + std::to_string(::getpid()) + ")";
    const std::string giveUp = "Another installation or removal is still at work on this volume: " + holder;
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        Events pages;
        bool installed; // before and after the run
    } cases[] = {
        {"installation", {"2", "INSTALL"}, {"page 2", "page 3", "page 5"}, false},
        {"removal", {"9", "REMOVE"}, {"page 7", "page 9"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmulatedMac mac("10.2.8");
        if (c.installed) {
            ASSERT_EQ(mac.run(mac.installer(), {"2", "INSTALL"}, "click 1051\nclick 1051\n"), 0);
            fs::remove(mac.folder / "transcript");
        }
        VolumeLockHolder other(mac.volume());
        ASSERT_TRUE(other.held());
        mac.settings = {"PLATFORM_LOCK_WAIT=1"};

        EXPECT_EQ(mac.run(mac.installer(), c.arguments, "click 1051\nclick 1051\n"), 1);

        EXPECT_EQ(mac.lines("page "), c.pages);
        EXPECT_EQ(mac.lines("alert"), Events{"alert \"" + giveUp + "\""});
        EXPECT_EQ(mac.lines("text 1007"), Events{"text 1007 \"" + giveUp + "\""});
        EXPECT_EQ(mac.exists(programFolder), c.installed);
        EXPECT_EQ(mac.exists("System/Library/Extensions/DSLModem.kext"), c.installed);
    }
}

// Another user can put anything in the shared temporary folder. Whatever
// lies under the lock's name or on the way to it is never followed: the
// run ends on its error panel and what the link leads to stays as it was.
TEST(OneRunPerVolume, WhatIsPlantedAtTheLockIsNeverFollowed)
{
    TempFolder elsewhere;
    std::string target = elsewhere / "target";
    struct Case {
        const char* what;
        std::function<void(const std::string& tmp)> plant;
    } cases[] = {
        {"the lock a link to a file", [&](const std::string& tmp) { fs::create_symlink(target, tmp + "/DSL Installer Lock"); }},
        {"the lock a named pipe", [](const std::string& tmp) { ::mkfifo((tmp + "/DSL Installer Lock").c_str(), 0666); }},
        {"the temporary folder a link", [&](const std::string& tmp) {
             fs::remove(tmp);
             fs::create_symlink(elsewhere.path, tmp);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmulatedMac mac("10.2.8");
        std::ofstream(target) << "keep";
        ::chmod(target.c_str(), 0600);
        fs::create_directories(mac.volume() + "/private/tmp");
        c.plant(mac.volume() + "/private/tmp");

        EXPECT_EQ(mac.run(mac.installer(), {"2", "INSTALL"}, "click 1051\nclick 1051\n"), 1);

        EXPECT_EQ(mac.lines("text 1007"), Events{"text 1007 \"Can't lock the volume (-54)\""});
        EXPECT_FALSE(mac.exists(programFolder));
        EXPECT_EQ(contentOf(target), "keep");
        struct stat status {};
        ASSERT_EQ(::stat(target.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0600u);
        EXPECT_FALSE(fs::exists(elsewhere / "DSL Installer Lock"));
    }
}
