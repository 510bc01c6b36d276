// The example bundle run on an emulated volume, with payloads and volumes that
// the file layer must take as a real Mac would: large resource forks, metadata
// in extended attributes, a named pipe, a driver of a long name, a file system
// mounted inside the program folder, and an installation killed halfway.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "EmulatedMac.h"
#include "tests/support/AppleDoubleFiles.h"
#include "tests/support/Eventually.h"

namespace fs = std::filesystem;

namespace {

using Events = std::vector<std::string>;

// The click script for every installation in this file: three clicks on item 1051. A completed run
// then shows pages 1, 2, 3 and 10.
const std::string kMacOs9Installation = "click 1051\nclick 1051\nclick 1051\n";

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty string, so
// comparing two missing files passes.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// True when any event contains text anywhere in it. An empty list gives false.
bool mentions(const Events& events, const std::string& text)
{
    return std::any_of(events.begin(), events.end(),
                       [&](const std::string& event) { return event.find(text) != std::string::npos; });
}

// Joins relative onto the bundle's Contents folder on the emulated volume. Callers pass it without
// a leading slash.
std::string payload(const EmulatedMac& mac, const std::string& relative)
{
    return mac.volume() + "/Installer.app/Contents/" + relative;
}

} // namespace

TEST(FileLayer, AClassicApplicationWithAForkOfAMegabyteIsInstalledWithIt)
{
    EmulatedMac mac("9.2.2");
    std::string application = payload(mac, "OS9/Apps/DSL Modem Control");
    // 1 << 20 is 1,048,576 bytes.
    std::string fork(1 << 20, '\0');
    // A fixed seed gives the same fork on every run. char(random()) keeps only the low byte of
    // each 32-bit draw.
    std::mt19937 random(5);
    for (char& byte : fork)
        byte = char(random());
    // The fork and the Finder information go into the AppleDouble file beside the application, not
    // into the application's own bytes.
    appledouble::writeBeside(application, {{appledouble::kFinderInfo, appledouble::finderInfo("APPLDSLc")},
                                           {appledouble::kResourceFork, fork}});

    mac.run(mac.installer(), {}, kMacOs9Installation);

    EXPECT_EQ(mac.lines("page "), (Events{"page 1", "page 2", "page 3", "page 10"}));
    std::string installed = mac.volume() + "/Applications/DSL Modem/DSL Modem Control";
    EXPECT_EQ(readFile(installed), readFile(application));
    // EXPECT_TRUE on == rather than EXPECT_EQ, so a failure does not print both megabyte strings.
    EXPECT_TRUE(appledouble::entryBeside(installed, appledouble::kResourceFork) == fork);
    EXPECT_EQ(appledouble::entryBeside(installed, appledouble::kFinderInfo), appledouble::finderInfo("APPLDSLc"));
}

// Payloads prepared as earlier versions of the installer asked keep forks
// and Finder information in extended attributes.
TEST(FileLayer, AnApplicationWithItsMetadataInExtendedAttributesIsInstalledWithIt)
{
    EmulatedMac mac("9.2.2");
    std::string application = payload(mac, "OS9/Apps/DSL Modem Control");
    std::string fork = "resource fork of the control panel";
    std::string finderInfo = appledouble::finderInfo("APPLDSLc");
    // Either call failing means the test volume cannot hold user attributes. The test is then
    // skipped rather than failed.
    if (::setxattr(application.c_str(), "user.com.apple.ResourceFork", fork.data(), fork.size(), 0) != 0 ||
        ::setxattr(application.c_str(), "user.com.apple.FinderInfo", finderInfo.data(), finderInfo.size(), 0) != 0)
        GTEST_SKIP() << "this file system keeps no user attributes";

    mac.run(mac.installer(), {}, kMacOs9Installation);

    EXPECT_EQ(mac.lines("page "), (Events{"page 1", "page 2", "page 3", "page 10"}));
    std::string installed = mac.volume() + "/Applications/DSL Modem/DSL Modem Control";
    EXPECT_EQ(readFile(installed), readFile(application));
    EXPECT_EQ(appledouble::entryBeside(installed, appledouble::kResourceFork), fork);
    EXPECT_EQ(appledouble::entryBeside(installed, appledouble::kFinderInfo), finderInfo);
    // With a size of 0, getxattr returns -1 when the attribute is absent. The copy must carry its
    // metadata only in the AppleDouble file.
    EXPECT_EQ(::getxattr(installed.c_str(), "user.com.apple.ResourceFork", nullptr, 0), -1)
        << "nothing is written to attributes";
}

// A file of the payload under a name that the File Manager keeps for the
// metadata beside an item, but that holds none, cannot be installed under
// that name: it is left out, the log names it, and the rest is installed.
TEST(FileLayer, AFileNamedLikeMetadataButHoldingNoneIsLeftOutWithAWarning)
{
    EmulatedMac mac("9.2.2");
    // The name has the AppleDouble prefix, but the contents are plain text, not an AppleDouble
    // header.
    std::ofstream(payload(mac, "OS9/Apps/._notes")) << "notes of the vendor, not metadata";

    mac.run(mac.installer(), {}, kMacOs9Installation);

    EXPECT_EQ(mac.lines("page "), (Events{"page 1", "page 2", "page 3", "page 10"}));
    EXPECT_TRUE(mac.exists("Applications/DSL Modem/DSL Modem Control"));
    EXPECT_FALSE(mac.exists("Applications/DSL Modem/._notes"));
    // The warning names the source, the destination folder and the code -37.
    EXPECT_NE(mac.log().find("Install->Warning: Can't copy " + payload(mac, "OS9/Apps/._notes") + " to " +
                             mac.volume() + "/Applications/DSL Modem (-37)"),
              std::string::npos)
        << mac.log();
}

TEST(FileLayer, ANamedPipeInThePayloadEndsTheInstallationInItsErrorPanel)
{
    EmulatedMac mac("9.2.2");
    // ASSERT stops the test if the pipe cannot be made, since the rest would prove nothing.
    ASSERT_EQ(mkfifo(payload(mac, "OS9/Apps/Pipe").c_str(), 0666), 0);
    auto start = std::chrono::steady_clock::now();

    mac.run(mac.installer(), {}, kMacOs9Installation);

    // Opening a FIFO with no writer can block. The 20-second bound shows the run did not wait on
    // the pipe.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    // Page 5 takes the place of page 10 when the installation ends on its error panel.
    EXPECT_EQ(mac.lines("page "), (Events{"page 1", "page 2", "page 3", "page 5"}));
    EXPECT_TRUE(mentions(mac.events(), "Can't copy directory (-5025)"));
    EXPECT_NE(mac.log().find("Install->Can't copy directory (-5025)"), std::string::npos);
}

TEST(FileLayer, ADriverOfA200ByteNameGetsItsModeAndOwner)
{
    EmulatedMac mac("10.2.8");
    // 195 'D's plus ".kext" make a 200-byte name.
    std::string name = std::string(195, 'D') + ".kext";
    fs::rename(payload(mac, "OSX/Drivers/WAN/DSLModem.kext"), payload(mac, "OSX/Drivers/WAN/" + name));

    mac.run(mac.installer(), {}, "click 1051\nclick 1051\nclick 1051\n");

    std::string driver = mac.volume() + "/System/Library/Extensions/" + name;
    // lines matches by prefix. The expected event ends in a closing quote right after the path, so
    // the command was given the full 200-byte name.
    EXPECT_EQ(mac.lines("exec \"/bin/chmod\" \"-R\" \"755\" \"" + driver),
              (Events{"exec \"/bin/chmod\" \"-R\" \"755\" \"" + driver + "\""}));
    EXPECT_EQ(mac.lines("exec \"/usr/sbin/chown\""),
              (Events{"exec \"/usr/sbin/chown\" \"-R\" \"root:wheel\" \"" + driver + "\""}));
    // The mode is masked with 07777 to drop the file-type bits, so it is compared as plain 0755,
    // together with owner uid 0.
    EXPECT_TRUE(eventually([&] {
        struct stat status {};
        return ::stat(driver.c_str(), &status) == 0 && (status.st_mode & 07777) == 0755 && status.st_uid == 0;
    }));
    EXPECT_EQ(mac.log().find("Can't get path"), std::string::npos);
}

TEST(FileLayer, TheRemovalLeavesAFileSystemMountedInsideTheProgramFolder)
{
    EmulatedMac mac("10.2.8");
    mac.run(mac.installer(), {}, "click 1051\nclick 1051\nclick 1051\n");
    std::string mounted = mac.volume() + "/Applications/DSL Modem/Documents";
    // create_directory returns false if the folder already exists, so the assertion also requires
    // the installation not to have made it.
    ASSERT_TRUE(fs::create_directory(mounted));
    if (::mount("tmpfs", mounted.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    std::ofstream(mounted + "/Letter") << "the user's own";
    // The transcript is cleared so that lines() below sees only the removal's events.
    fs::remove(mac.folder / "transcript");

    mac.run(mac.uninstaller(), {}, "click 1051\nclick 1051\n");

    // Pages 6, 7 and 9 are the removal run ending on its error panel.
    EXPECT_EQ(mac.lines("page "), (Events{"page 6", "page 7", "page 9"})) << "the removal error panel";
    EXPECT_TRUE(mentions(mac.events(), "Can't remove DSL Modem (-47)"));
    // The file on the mounted tmpfs must survive the removal, while the installed items beside it
    // are gone.
    EXPECT_EQ(readFile(mounted + "/Letter"), "the user's own");
    EXPECT_FALSE(mac.exists("Applications/DSL Modem/DSL Modem Control.app"));
    EXPECT_FALSE(mac.exists("Applications/DSL Modem/Uninstall DSL Modem.app"));
    EXPECT_FALSE(mac.exists("System/Library/Extensions/DSLModem.kext"));
    ::umount2(mounted.c_str(), MNT_DETACH);
}

// kill -9 at a random moment of the copy of a large application: nothing
// under its final name differs from the bundle's, and the next installation
// completes.
TEST(FileLayer, AnInstallationKilledHalfwayLeavesNoPartialFile)
{
    EmulatedMac mac("9.2.2");
    // 64 << 20 is 67,108,864 bytes, which gives the kill a long copy to land in.
    std::string data(64 << 20, '\0');
    // Byte i of each 4096-byte block holds its block number, truncated to a char; for example i =
    // 8192 stores 2. A short or misplaced block then no longer matches.
    for (size_t i = 0; i < data.size(); i += 4096)
        data[i] = char(i >> 12);
    std::ofstream(payload(mac, "OS9/Apps/Large Manual"), std::ios::binary) << data;
    std::string installed = mac.volume() + "/Applications/DSL Modem";
    // A fixed seed makes the kill moments the same on every run.
    std::mt19937 random(7);

    // Round 1 starts with round 0's completed installation in place. Its folder exists at once, so
    // the kill falls within 0 to 59 ms of the start.
    for (int round = 0; round < 2; ++round) {
        pid_t installer = mac.start(mac.installer(), {}, kMacOs9Installation);
        ASSERT_TRUE(eventually([&] { return fs::exists(installed); }));
        // random() % 60 gives a delay of 0 to 59 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 60));
        ::kill(installer, SIGKILL);
        ::waitpid(installer, nullptr, 0);
        // Waits for whatever the killed installer left running before the files are inspected.
        mac.waitForTheRun();

        // A file absent under its final name is acceptable. Only one present under that name must
        // match the bundle byte for byte.
        for (std::string name : {"Large Manual", "DSL Modem Control"}) {
            if (fs::exists(installed + "/" + name)) {
                // == inside EXPECT_TRUE keeps a failure from printing 64 MiB of bytes.
                EXPECT_TRUE(readFile(installed + "/" + name) == readFile(payload(mac, "OS9/Apps/" + name)))
                    << name << " differs, round " << round;
            }
        }
        // The transcript is cleared so the rerun's pages are judged alone.
        fs::remove(mac.folder / "transcript");
        mac.run(mac.installer(), {}, kMacOs9Installation);
        EXPECT_EQ(mac.lines("page "), (Events{"page 1", "page 2", "page 3", "page 10"})) << "round " << round;
        // The rerun must replace whatever the killed run left with the full 64 MiB file.
        EXPECT_TRUE(readFile(installed + "/Large Manual") == data) << "round " << round;
    }
}
