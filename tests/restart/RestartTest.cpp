/*
 * Tests the restart and relaunch path: rebooting, asking processes to quit, staging the installed
 * uninstaller into a per-user temporary folder, finding the staged executable, and relaunching
 * with or without authorisation. The bundle's environment steers the platform layer:
 * PLATFORM_SYSTEM_VERSION picks the system generation, PLATFORM_AUTH grants or denies rights, and
 * the file in PLATFORM_TRANSCRIPT records each apple event and exec, which the tests search. The
 * fixture's minimal Installer.ini and Strings.ini name the folder "DSL Modem" and the uninstaller
 * "Uninstall DSL", which fixes every path used below. copyUninstToTmpDir, getUninstTmpPath and
 * authorizeAndRestart return false on success and true on failure, and staging must succeed before
 * a path can be got or a removal relaunched.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/Options.h"
#include "install/UninstallerStaging.h"
#include "log/XPel.h"
#include "remove/CloseWindow.h"
#include "system/Reboot.h"
#include "system/Relaunch.h"
#include "tests/support/Eventually.h"
#include "tests/support/VolumeProcess.h"
#include "tests/system/InstallerBundle.h"

namespace fs = std::filesystem;

namespace {

// The search resumes one character past each match, so overlapping matches count: "aa" occurs 2
// times in "aaa".
size_t countOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class RestartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bundle.env.set("PLATFORM_TRANSCRIPT", transcriptPath());
        bundle.env.set("PLATFORM_AUTH", "grant");
        bundle.env.set("PLATFORM_SYSTEM_VERSION", "10.2.8");
        // A test that needs a restart command sets its own, as the reboot test does per case.
        bundle.env.unset("PLATFORM_RESTART_COMMAND");
        bundle.writeInstallerFile("Installer.ini", "[SystemInfo]\nProgramFilesDir = DSL Modem\nLanguage = English\n");
        bundle.writeInstallerFile("Strings.ini", "[English]\nUNINSTALL = Uninstall DSL\n");
        // The closeWindow test starts its processes in this folder.
        fs::create_directories(bundle.root() + "/Applications");
    }

    std::string transcriptPath() const { return bundle.folder / "transcript"; }
    std::string transcript() const { return bundle.folder.read("transcript"); }
    std::string stagedBundle() const
    {
        // The staged copy lives under a folder named by the user's uid, so each user's staging is
        // separate.
        return bundle.root() + "/private/tmp/" + std::to_string(::getuid()) + "/Temporary Items/Uninstall DSL.app";
    }

    // The uninstaller an installation leaves in the program folder.
    std::string installUninstaller(const std::string& executableFolder = "MacOS")
    {
        std::string contents = bundle.root() + "/Applications/DSL Modem/Uninstall DSL.app/Contents";
        std::string executable = contents + "/" + executableFolder + "/Uninstall DSL";
        fs::create_directories(contents + "/" + executableFolder);
        fs::create_directories(contents + "/InstallerFiles");
        // The executable is written with mode 0754 and NextState = 7. The staging test expects the
        // copy to hold 0755 and NextState = 9, so staging rewrites both.
        std::ofstream(executable) << "#!/bin/sh\n";
        ::chmod(executable.c_str(), 0754);
        std::ofstream(contents + "/InstallerFiles/Installer.ini")
            << "[SystemInfo]\nProgramFilesDir = DSL Modem\nNextState = 7\nLanguage = English\n";
        std::ofstream(contents + "/InstallerFiles/Strings.ini") << "[English]\nUNINSTALL = Uninstall DSL\n";
        return contents;
    }

    InstallerBundle bundle;
};

} // namespace

TEST_F(RestartTest, RebootAddressesTheLoginWindowOrTheFinder)
{
    struct Case {
        const char* version;
        const char* event;
    } cases[] = {{"10.2.8", "appleevent aevt rest \"loginwindow\""}, {"9.2.2", "appleevent FNDR rest \"Finder\""}};
    for (const Case& c : cases) {
        // Clearing the transcript each pass makes the count of exactly one apple event hold per
        // version.
        fs::remove(transcriptPath());
        std::string marker = bundle.folder / (std::string("restarted-") + c.version);
        bundle.env.set("PLATFORM_SYSTEM_VERSION", c.version);
        bundle.env.set("PLATFORM_RESTART_COMMAND", "touch '" + marker + "'");
        reboot();
        EXPECT_EQ(countOf(transcript(), "appleevent"), 1u) << c.version;
        EXPECT_NE(transcript().find(c.event), std::string::npos) << c.version;
        // The restart command runs without being waited for, so the marker file is polled for.
        EXPECT_TRUE(eventually([&] { return fs::exists(marker); })) << c.version;
    }
}

TEST_F(RestartTest, CloseWindowAsksEveryProcessOfExactlyThatNameToQuit)
{
    std::string apps = bundle.root() + "/Applications";
    VolumeProcess first(apps, "DSL Control");
    VolumeProcess second(apps, "DSL Control");
    VolumeProcess other(apps, "dsl control");

    // An empty or null name sends no quit request at all.
    closeWindow("");
    closeWindow(nullptr);
    EXPECT_EQ(transcript(), "");

    closeWindow("DSL Control");
    EXPECT_EQ(first.endingSignal(), SIGTERM);
    EXPECT_EQ(second.endingSignal(), SIGTERM);
    // Two processes share the exact name and each gets its own quit event and SIGTERM; the
    // lowercase one gets neither.
    EXPECT_EQ(countOf(transcript(), "appleevent aevt quit \"DSL Control\""), 2u);
    EXPECT_TRUE(other.isRunning()); // a name that differs in case only is left alone
}

TEST_F(RestartTest, StagingReplacesAnEarlierCopyAndStartsItInTheRemovalState)
{
    installUninstaller();
    ASSERT_FALSE(copyUninstToTmpDir()); // first staging, creates the private temporary folder
    // A stray file is planted in the first copy. Its absence after the second staging shows the
    // earlier copy is replaced, not merged into.
    std::ofstream(stagedBundle() + "/Contents/left over") << "old";

    ASSERT_FALSE(copyUninstToTmpDir());
    EXPECT_FALSE(fs::exists(stagedBundle() + "/Contents/left over"));
    std::string ini = bundle.folder.read(
        fs::relative(stagedBundle() + "/Contents/InstallerFiles/Installer.ini", bundle.folder.path).string());
    EXPECT_EQ(ini, "[SystemInfo]\nProgramFilesDir = DSL Modem\nNextState = 9\nLanguage = English\n");
    struct stat status {};
    ASSERT_EQ(::stat((stagedBundle() + "/Contents/MacOS/Uninstall DSL").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0755u);

    String path;
    ASSERT_FALSE(getUninstTmpPath(&path));
    EXPECT_EQ(std::string(path), stagedBundle() + "/Contents/MacOS/Uninstall DSL");
}

TEST_F(RestartTest, StagingFailsWhenTheInstalledUninstallerIsMissing)
{
    // With no uninstaller installed, staging fails, and getUninstTmpPath leaves its output
    // untouched.
    EXPECT_TRUE(copyUninstToTmpDir());
    String path = "unchanged";
    EXPECT_TRUE(getUninstTmpPath(&path));
    EXPECT_EQ(std::string(path), "unchanged");
}

// An earlier staged copy that cannot be deleted (a file system is mounted
// in it) leaves the new staging incomplete: it fails, and the old copy is
// never what the relaunch starts.
TEST_F(RestartTest, AStagingThatCannotReplaceAnEarlierCopyFails)
{
    installUninstaller();
    ASSERT_FALSE(copyUninstToTmpDir());
    std::string mounted = stagedBundle() + "/Contents/mounted";
    fs::create_directory(mounted);
    // Mounting needs root, so without it the test is skipped rather than failed.
    if (::mount("tmpfs", mounted.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "mounting a file system needs root";

    EXPECT_TRUE(copyUninstToTmpDir());
    ::umount2(mounted.c_str(), MNT_DETACH);
}

TEST_F(RestartTest, StagingRefusesNamesThatClimbOutOfTheirFolders)
{
    installUninstaller();
    ASSERT_FALSE(copyUninstToTmpDir()); // creates the private temporary folder
    // The decoy sits two levels above the staged bundle, inside the uid folder. A "::" in either
    // name climbs a level in a Mac path, and each case must fail without touching the decoy.
    fs::create_directories(stagedBundle() + "/../../Evil.app");
    std::ofstream(stagedBundle() + "/../../Evil.app/kept") << "not the staging's to delete";
    struct Case {
        const char* installerIni;
        const char* strings;
    } cases[] = {
        {"[SystemInfo]\nLanguage = English\nProgramFilesDir = ::DSL Modem\n", "[English]\nUNINSTALL = Uninstall DSL\n"},
        {"[SystemInfo]\nLanguage = English\nProgramFilesDir = DSL Modem\n", "[English]\nUNINSTALL = ::Evil\n"},
    };
    for (const Case& c : cases) {
        bundle.writeInstallerFile("Installer.ini", c.installerIni);
        bundle.writeInstallerFile("Strings.ini", c.strings);
        EXPECT_TRUE(copyUninstToTmpDir()) << c.installerIni << c.strings;
        EXPECT_TRUE(fs::exists(stagedBundle() + "/../../Evil.app/kept"));
    }
}

TEST_F(RestartTest, RelaunchStartsTheProgramWithItsNextStateAndMarker)
{
    std::string program = bundle.folder / "program";
    std::string arguments = bundle.folder / "arguments";
    std::ofstream(program) << "#!/bin/sh\necho \"$@\" > '" << arguments << "'\n";
    ::chmod(program.c_str(), 0755);
    Options.appPath = program.c_str();

    // A granted relaunch of the installer passes next state "2" and marker "INSTALL" and returns
    // false; a denied one returns true.
    EXPECT_FALSE(authorizeAndRestart(true));
    EXPECT_TRUE(eventually([&] { return bundle.folder.read("arguments") == "2 INSTALL\n"; }));
    EXPECT_NE(transcript().find("exec " + std::string("\"") + program + "\" \"2\" \"INSTALL\""), std::string::npos);

    bundle.env.set("PLATFORM_AUTH", "deny");
    EXPECT_TRUE(authorizeAndRestart(true));
    // Options is global, so appPath is cleared for later tests.
    Options.appPath = nullptr;
}

TEST_F(RestartTest, RelaunchForRemovalRunsTheStagedCopyOrFailsWithoutOne)
{
    EXPECT_THROW(
        {
            try {
                // With nothing staged, a removal relaunch throws. The inner catch checks the
                // message and rethrows, so EXPECT_THROW still sees the XPel.
                authorizeAndRestart(false);
            } catch (const XPel& error) {
                EXPECT_STREQ(error.getMessage(), "Can't get uninstall tmp path");
                throw;
            }
        },
        XPel);

    installUninstaller();
    ASSERT_FALSE(copyUninstToTmpDir());
    bundle.env.set("PLATFORM_AUTH", "deny");
    EXPECT_TRUE(authorizeAndRestart(false));
    EXPECT_NE(transcript().find("auth-denied"), std::string::npos);
    bundle.env.set("PLATFORM_AUTH", "grant");
    EXPECT_FALSE(authorizeAndRestart(false));
    // Once staged and granted, the staged executable is started with next state "9" and marker
    // "REMOVE".
    EXPECT_NE(transcript().find("exec \"" + stagedBundle() + "/Contents/MacOS/Uninstall DSL\" \"9\" \"REMOVE\""),
              std::string::npos);
}

TEST_F(RestartTest, OnMacOs9TheStagedClassicExecutableStartsWithoutAskingForRights)
{
    bundle.env.set("PLATFORM_SYSTEM_VERSION", "9.2.2");
    bundle.env.set("PLATFORM_AUTH", "deny"); // a system without users has no right to refuse
    installUninstaller("MacOSClassic");
    ASSERT_FALSE(copyUninstToTmpDir());
    std::string executable = stagedBundle() + "/Contents/MacOSClassic/Uninstall DSL";
    String path;
    ASSERT_FALSE(getUninstTmpPath(&path));
    // On 9.2.2 the path points into MacOSClassic, and the relaunch skips authorisation, so the
    // denial is never consulted.
    EXPECT_EQ(std::string(path), executable);
    EXPECT_FALSE(authorizeAndRestart(false));
    EXPECT_NE(transcript().find("exec \"" + executable + "\" \"9\" \"REMOVE\""), std::string::npos);
    EXPECT_EQ(transcript().find("auth-denied"), std::string::npos);
}
