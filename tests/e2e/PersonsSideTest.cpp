// What a person who may not act as the administrator can make the
// administrator's side do, tried on the real program with real users and
// real sudo: a person ("staff") whose password-holder relaunches the
// installer with rights, and another user ("guest") who can only plant
// links where others look. The administrator's files stay as they were.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "EmulatedMac.h"
#include "core/LockedAppend.h"
#include "tests/support/Eventually.h"
#include "tests/support/TestUser.h"

namespace fs = std::filesystem;

namespace {

using Events = std::vector<std::string>;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Mode, owner and bytes: everything a root side could take from a file.
std::string stateOf(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return "missing";
    std::string state = std::to_string(status.st_mode & 07777) + " " + std::to_string(status.st_uid);
    return S_ISREG(status.st_mode) ? state + " " + readFile(path) : state;
}

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    return names;
}

// The transcript's events without process IDs, and how many processes wrote.
Events eventsOf(const std::string& transcript, size_t* processes = nullptr)
{
    Events events;
    std::vector<std::string> pids;
    std::istringstream lines(readFile(transcript));
    for (std::string line; std::getline(lines, line);) {
        std::string pid = line.substr(0, line.find(' '));
        if (std::find(pids.begin(), pids.end(), pid) == pids.end())
            pids.push_back(pid);
        events.push_back(line.substr(line.find(' ') + 1));
    }
    if (processes)
        *processes = pids.size();
    return events;
}

Events pagesOf(const Events& events)
{
    Events pages;
    for (const std::string& event : events) {
        if (event.rfind("page ", 0) == 0)
            pages.push_back(event);
    }
    return pages;
}

// Starts program as user, with the environment and standard error on the
// descriptor errors, and gives its process ID.
pid_t startAs(const TestUser& user, const std::string& program, const std::vector<std::string>& environment,
              int errors)
{
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    uid_t uid = user.uid();
    gid_t gid = user.gid();
    pid_t child = ::fork();
    if (child == 0) {
        int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(errors, STDERR_FILENO);
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(126);
        ::execve(program.c_str(), argv, envp.data());
        ::_exit(127);
    }
    return child;
}

// The status of the child, which is stopped if it runs past a minute.
int waitFor(pid_t child)
{
    int status = 0;
    for (int i = 0; i < 3000; ++i) {
        if (::waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return -1;
}

bool installed(const EmulatedMac& mac)
{
    return fs::exists(mac.uninstaller()) && mac.exists("System/Library/Extensions/DSLModem.kext/Contents/Info.plist");
}

// staff runs the installer from a volume of its own, answering sudo with
// its password; the administrator's secrets lie in a folder only root may
// enter.
class PersonsSide : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!staff.made())
            GTEST_SKIP() << "making users with sudo needs root, useradd and sudo";
        std::ofstream(askpass()) << "#!/bin/sh\necho 'right password'\n";
        ::chmod(askpass().c_str(), 0755);
        fs::create_directory(own());
        ::chmod(mac.folder.path.c_str(), 0755);
        ASSERT_EQ(std::system(("chown -R " + staff.name + ": '" + mac.folder.path + "'").c_str()), 0);
        fs::create_directory(secrets());
        ::chmod(secrets().c_str(), 0700);
        std::ofstream(secrets() + "/script") << "root's first line\nroot's second line\n";
        ::chmod((secrets() + "/script").c_str(), 0600);
    }

    std::string askpass() const { return mac.folder / "askpass"; }
    std::string own() const { return mac.folder / "own"; }
    std::string secrets() const { return mac.folder / "secrets"; }

    // The installer's environment, with the script and transcript in folder.
    std::vector<std::string> environment(const std::string& folder) const
    {
        return {"PLATFORM_UI=headless",
                "PLATFORM_ROOT=" + mac.volume(),
                "PLATFORM_SYSTEM_VERSION=10.2.8",
                "PLATFORM_AUTH=sudo",
                "SUDO_ASKPASS=" + askpass(),
                "PATH=/usr/bin:/bin",
                "PLATFORM_SCRIPT=" + folder + "/script",
                "PLATFORM_TRANSCRIPT=" + folder + "/transcript",
                "PLATFORM_RESTART_COMMAND=id -u > '" + own() + "/restarted by'"};
    }

    void writeOwnScript(const std::string& actions) const
    {
        std::ofstream(own() + "/script") << actions;
        ::chown((own() + "/script").c_str(), staff.uid(), staff.gid());
    }

    TestUser staff{"right password", "s"};
    EmulatedMac mac{"10.2.8"};
};

} // namespace

// staff names its script and transcript through a link to its own folder,
// and points the link at the administrator's folder once the relaunched
// process has begun to write: that process has the files staff's process
// opened and handed over (after its exec line), and never looks at the paths
// again. The restart staff asks for runs as staff.
TEST_F(PersonsSide, ALinkSwappedAfterTheRelaunchLeadsTheRootSideNowhere)
{
    std::string link = mac.folder / "d";
    fs::create_directory_symlink(own(), link);
    ::lchown(link.c_str(), staff.uid(), staff.gid());
    writeOwnScript("click 1051\nclick 1051\nclick 1005\nclick 1051\n");
    std::string before = stateOf(secrets() + "/script");

    pid_t installer = startAs(staff, mac.installer(), environment(link), STDERR_FILENO);
    ASSERT_TRUE(eventually([&] {
        size_t writers = 0;
        eventsOf(own() + "/transcript", &writers);
        return writers == 2;
    }, kWholeRunPatience)) << readFile(own() + "/transcript");
    fs::create_directory_symlink(secrets(), mac.folder / "d.new");
    fs::rename(mac.folder / "d.new", link);
    EXPECT_EQ(waitFor(installer), 0);
    mac.waitForTheRun();

    EXPECT_EQ(stateOf(secrets() + "/script"), before);
    EXPECT_EQ(namesIn(secrets()), std::vector<std::string>{"script"}) << "no transcript was made there";
    size_t processes = 0;
    Events events = eventsOf(own() + "/transcript", &processes);
    EXPECT_EQ(pagesOf(events), (Events{"page 1", "page 2", "page 3", "page 4"}));
    EXPECT_EQ(processes, 2u) << "the relaunched process wrote to the transcript staff opened";
    EXPECT_EQ(readFile(own() + "/script"), "") << "the relaunched process took the rest of staff's script";
    EXPECT_TRUE(installed(mac));
    EXPECT_TRUE(eventually([&] { return readFile(own() + "/restarted by") == std::to_string(staff.uid()) + "\n"; }))
        << readFile(own() + "/restarted by");
}

// Waits until no process runs a program from inside folder (the volume may
// have been moved within it meanwhile).
void waitForProgramsIn(const std::string& folder)
{
    auto running = [&] {
        for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
            std::error_code error;
            fs::path exe = fs::read_symlink(entry.path() / "exe", error);
            if (!error && exe.string().rfind(folder + "/", 0) == 0)
                return true;
        }
        return false;
    };
    for (int i = 0; i < 1500 && running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// A tree's items and their states, for telling whether anything changed.
std::string treeStateOf(const std::string& folder)
{
    std::string state;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        state += entry.path().string() + ": " + stateOf(entry.path()) + "\n";
    return state;
}

// staff swaps a folder for a link to a copy of the volume's system folders
// that root owns: the volume folder itself, or the Applications folder
// inside it. The test holds the transcript's lock once a line is written,
// so that the next process to write waits until the swap is done: once
// staff's process has said it starts the relaunch (the swap then comes
// before or after it opens the program, and before the relaunched process
// writes anything), and halfway through the relaunched process's copy.
// Every process works on the folder staff's process started with and never
// follows the link: with the volume swapped the installation completes on
// the original folder, where its log lies too; with Applications swapped the
// relaunched process finds no applications folder and ends on its error
// panel. The administrator's copy is untouched.
TEST_F(PersonsSide, AVolumeFolderSwappedDuringTheRunLeadsTheRootSideNowhere)
{
    struct Case {
        const char* swapped; // relative to the volume, "" the volume itself
        const char* after;   // the transcript line after which the swap comes
        size_t writers;      // processes that have written to the transcript by then
        bool completes;      // or ends on the error panel
    } cases[] = {
        {"", "exec ", 1, true},
        {"", "value 1029 50", 2, true},
        {"Applications", "exec ", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("swapped: ") + (*c.swapped ? c.swapped : "the volume") + ", after " + c.after);
        EmulatedMac volume{"10.2.8"};
        ::chmod(volume.folder.path.c_str(), 0755);
        ASSERT_EQ(std::system(("chown -R " + staff.name + ": '" + volume.volume() + "'").c_str()), 0);
        std::string administrator = secrets() + "/copy";
        fs::create_directories(administrator + "/Applications");
        fs::create_directories(administrator + "/System/Library/Extensions");
        fs::create_directories(administrator + "/Library/Preferences");
        std::ofstream(administrator + "/Applications/root's") << "root's file";
        ::chmod(secrets().c_str(), 0755);
        std::string before = treeStateOf(administrator);
        writeOwnScript("click 1051\nclick 1051\nclick 1005\nclick 1051\n");
        std::vector<std::string> settings = environment(own());
        settings[1] = "PLATFORM_ROOT=" + volume.volume();
        std::string transcript = own() + "/transcript";
        fs::remove(transcript);

        pid_t installer = startAs(staff, volume.installer(), settings, STDERR_FILENO);
        int held = -1;
        auto start = std::chrono::steady_clock::now();
        while (held < 0 && std::chrono::steady_clock::now() - start < kWholeRunPatience) {
            int file = ::open(transcript.c_str(), O_RDWR | O_CLOEXEC);
            if (file >= 0) {
                platform::lockForWriting(file);
                Events events = eventsOf(transcript);
                auto line = std::find_if(events.begin(), events.end(),
                                         [&](const std::string& event) { return event.rfind(c.after, 0) == 0; });
                if (line != events.end()) {
                    held = file;
                    break;
                }
                platform::unlock(file);
                ::close(file);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GE(held, 0) << readFile(transcript);
        size_t writers = 0;
        eventsOf(transcript, &writers);
        EXPECT_EQ(writers, c.writers);
        std::string at = *c.swapped ? volume.volume() + "/" + c.swapped : volume.volume();
        std::string moved = at + ".moved";
        fs::rename(at, moved);
        fs::create_directory_symlink(*c.swapped ? administrator + "/" + c.swapped : administrator, at);
        platform::unlock(held);
        ::close(held);
        // The started process ends with the status of the relaunched one.
        EXPECT_EQ(waitFor(installer), c.completes ? 0 : 1) << readFile(transcript);
        waitForProgramsIn(volume.folder.path);

        EXPECT_EQ(treeStateOf(administrator), before);
        std::string original = *c.swapped ? volume.volume() : moved;
        EXPECT_EQ(fs::exists(original + "/System/Library/Extensions/DSLModem.kext/Contents/Info.plist"), c.completes);
        EXPECT_TRUE(fs::exists(original + "/DSL Installer Log File"));
        size_t wrote = 0;
        Events events = eventsOf(transcript, &wrote);
        EXPECT_EQ(wrote, 2u);
        EXPECT_EQ(pagesOf(events).back(), c.completes ? "page 4" : "page 5");
        if (!c.completes) {
            EXPECT_NE(std::find(events.begin(), events.end(), "text 1007 \"Can't find destination folder (-54)\""),
                      events.end());
        }
        fs::remove(at);
        fs::rename(moved, at);
        fs::remove_all(administrator);
    }
}

// staff starts the installer with its standard error open on the
// administrator's file for no access at all (O_PATH needs no right on the
// file); the relaunched process reports a line of the script that is no
// action on its standard error, which reaches nothing.
TEST_F(PersonsSide, AStandardErrorOpenedForNoAccessReachesNothing)
{
    fs::create_directory(mac.folder / "root only");
    ::chmod((mac.folder / "root only").c_str(), 0711);
    std::string profile = mac.folder / "root only/profile";
    std::ofstream(profile) << "export PATH=/usr/bin:/bin\n";
    ::chmod(profile.c_str(), 0600);
    std::string before = stateOf(profile);
    writeOwnScript("click 1051\nnot an action\nclick 1051\nclick 1051\n");

    int errors = ::open(profile.c_str(), O_PATH | O_CLOEXEC);
    ASSERT_GE(errors, 0);
    pid_t installer = startAs(staff, mac.installer(), environment(own()), errors);
    ::close(errors);
    EXPECT_EQ(waitFor(installer), 0);
    mac.waitForTheRun();

    EXPECT_EQ(stateOf(profile), before);
    EXPECT_EQ(pagesOf(eventsOf(own() + "/transcript")), (Events{"page 1", "page 2", "page 3", "page 4"}));
    EXPECT_TRUE(installed(mac));
}

// guest may write the volume's private folder and plants links where the
// temporary items folder is made, in a loop, while the administrator starts
// the uninstaller a hundred times (each stages itself there, and is refused
// the right afterwards). Nothing the links lead to changes.
TEST(TemporaryItems, LinksPlantedWhileTheFolderIsMadeLeadNowhere)
{
    TestUser guest("guest password", "g", false);
    if (!guest.made())
        GTEST_SKIP() << "making a user needs root and useradd";
    EmulatedMac mac("10.2.8");
    mac.run(mac.installer(), {}, "click 1051\nclick 1051\nclick 1051\n");
    ASSERT_TRUE(installed(mac));
    TempFolder administrator;
    std::string file = administrator / "file";
    std::string folder = administrator / "folder";
    std::ofstream(file) << "secret";
    ::chmod(file.c_str(), 0600);
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0755);
    ::chmod(administrator.path.c_str(), 0755);
    std::string states = stateOf(file) + ", " + stateOf(folder);
    std::string privateFolder = mac.volume() + "/private";
    fs::create_directory(privateFolder);
    ::chmod(privateFolder.c_str(), 0777);
    ::chmod(mac.folder.path.c_str(), 0755);

    std::string tmp = privateFolder + "/tmp";
    std::string user = tmp + "/0";
    pid_t planter = ::fork();
    if (planter == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(guest.gid()) != 0 || ::setuid(guest.uid()) != 0)
            ::_exit(126);
        for (;;) {
            ::symlink(folder.c_str(), tmp.c_str());
            ::symlink(file.c_str(), user.c_str());
            ::unlink(user.c_str());
            ::unlink(tmp.c_str());
        }
    }
    int refusedStaging = 0;
    for (int start = 0; start < 100; ++start) {
        std::error_code ignored;
        fs::remove_all(privateFolder + "/tmp", ignored);
        fs::remove(mac.folder / "transcript", ignored);
        mac.run(mac.uninstaller(), {}, "click 1051\n", "deny");
        refusedStaging += mac.lines("alert \"Could not copy uninstaller to tmp folder\"").size();
    }
    ::kill(planter, SIGKILL);
    ::waitpid(planter, nullptr, 0);

    EXPECT_EQ(stateOf(file) + ", " + stateOf(folder), states);
    EXPECT_TRUE(installed(mac));
    // A planted link refuses the staging: the removal never runs from a
    // folder another user could have put there.
    std::cout << refusedStaging << " of 100 stagings were refused" << std::endl;
}
