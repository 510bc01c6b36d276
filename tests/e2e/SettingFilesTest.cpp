// The files the settings name, on the real program: an action script or a
// transcript that is no regular file is refused at the start (status 2, the
// reason on standard error), without the run waiting on a pipe or reading
// without end; a transcript that cannot be written is reported, and the run
// goes on.

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "EmulatedMac.h"

namespace fs = std::filesystem;

namespace {

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(SettingFiles, WhatIsNoRegularFileIsRefusedAtTheStart)
{
    // what labels the case in the SCOPED_TRACE output; settings builds the case's settings from
    // its own test folder; errorLine is a substring expected on standard error.
    struct Case {
        const char* what;
        // The settings, given the test's folder.
        std::function<std::vector<std::string>(const std::string& folder)> settings;
        const char* errorLine;
    } cases[] = {
        {"a script that never ends", [](const std::string&) { return std::vector<std::string>{"PLATFORM_SCRIPT=/dev/zero"}; },
         "PLATFORM_SCRIPT=/dev/zero cannot be read: it is not a regular file"},
        {"a script that is a named pipe",
         [](const std::string& folder) {
             ::mkfifo((folder + "/pipe").c_str(), 0600);
             // Opening a FIFO for reading with no writer would block, so the run must refuse it by
             // file type rather than open it.
             return std::vector<std::string>{"PLATFORM_SCRIPT=" + folder + "/pipe"};
         },
         "/pipe cannot be read: it is not a regular file"},
        {"a script that is a folder", [](const std::string& folder) { return std::vector<std::string>{"PLATFORM_SCRIPT=" + folder}; },
         "cannot be read: it is not a regular file"},
        {"a missing script",
         [](const std::string& folder) { return std::vector<std::string>{"PLATFORM_SCRIPT=" + folder + "/missing"}; },
         "/missing cannot be read: No such file or directory"},
        {"headless without a script", [](const std::string&) { return std::vector<std::string>{"PLATFORM_SCRIPT="}; },
         "PLATFORM_UI=headless needs an action script: set PLATFORM_SCRIPT"},
        {"a transcript that is a named pipe",
         [](const std::string& folder) {
             ::mkfifo((folder + "/pipe").c_str(), 0600);
             return std::vector<std::string>{"PLATFORM_TRANSCRIPT=" + folder + "/pipe"};
         },
         "/pipe cannot be read: it is not a regular file"},
        {"a transcript that swallows everything",
         [](const std::string&) { return std::vector<std::string>{"PLATFORM_TRANSCRIPT=/dev/full"}; },
         "PLATFORM_TRANSCRIPT=/dev/full cannot be read: it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmulatedMac mac("10.2.8");
        // Each case gets a fresh EmulatedMac, so a pipe or path created by one case never reaches
        // the next.
        mac.settings = c.settings(mac.folder.path);

        // Status 2 marks a refusal at the start, before any click is handled.
        EXPECT_EQ(mac.run(mac.installer(), {}, "click 1051\n"), 2);

        EXPECT_TRUE(contains(mac.errors(), c.errorLine)) << mac.errors();
        // No page lines shows that the refusal came before any window.
        EXPECT_EQ(mac.lines("page "), std::vector<std::string>{}) << "no window was shown";
    }
}

TEST(SettingFiles, ATranscriptThatCannotBeWrittenIsReportedAndTheRunGoesOn)
{
    EmulatedMac mac("10.2.8");
    std::string full = mac.folder / "full";
    fs::create_directory(full);
    // Mounting needs privilege; without it the test is skipped rather than failed.
    if (::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=4k") != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    // 8192 bytes cannot fit in a 4 KiB tmpfs, so the file system is full once this write fails
    // part way.
    std::ofstream(full + "/filler") << std::string(8192, 'x');
    // Created empty before the run, so the transcript is a regular file and passes the start
    // check; only its later writes fail.
    std::ofstream(full + "/transcript").flush();
    mac.settings = {"PLATFORM_TRANSCRIPT=" + full + "/transcript"};

    int status = mac.run(mac.installer(), {"2", "INSTALL"}, "click 1051\nclick 1051\n");
    ::umount2(full.c_str(), MNT_DETACH);

    // The failed transcript writes do not change the run's status.
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(contains(mac.errors(), "The transcript cannot be written: No space left on device")) << mac.errors();
    EXPECT_EQ(mac.errors().find("The transcript cannot be written"), mac.errors().rfind("The transcript cannot be written"))
        << "reported once";
    EXPECT_TRUE(mac.exists("Applications/DSL Modem/Uninstall DSL Modem.app"));
}

// A long script of lines that are no actions ends like an empty one, and is
// used up.
TEST(SettingFiles, AScriptOfLinesThatAreNoActionsIsUsedUp)
{
    EmulatedMac mac("10.2.8");
    std::string garbage;
    for (int line = 0; line < 20000; ++line)
        garbage += "no action " + std::to_string(line) + "\n";

    // After the junk, a 5000-byte line and then click 1050, which ends the run on page 1 with
    // status 0.
    EXPECT_EQ(mac.run(mac.installer(), {}, garbage + std::string(5000, 'x') + "\nclick 1050\n"), 0);

    EXPECT_EQ(mac.lines("page "), std::vector<std::string>{"page 1"});
    // The run consumes the script file, leaving it empty.
    EXPECT_EQ(mac.folder.read("script"), "");
    EXPECT_TRUE(contains(mac.errors(), "Action script: not an action: no action 19999\n"));
    // A line of 5000 x's is reported cut to its first 200 bytes.
    EXPECT_TRUE(contains(mac.errors(), "Action script: not an action: " + std::string(200, 'x') + "\n"))
        << "a line too long to be an action is shown cut";
}
