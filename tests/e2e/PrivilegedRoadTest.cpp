// The roads through the administrator right, on the real program: what
// another user plants is never reached, sudo asks for a real password, and
// the relaunch finds the program whatever its path holds.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "EmulatedMac.h"
#include "tests/support/Eventually.h"
#include "tests/support/TestUser.h"

namespace fs = std::filesystem;

namespace {

using Events = std::vector<std::string>;

const std::string installScript = "click 1051\nclick 1051\nclick 1051\n";

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::string modeAndOwner(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return "missing";
    return std::to_string(status.st_mode & 07777) + " " + std::to_string(status.st_uid);
}

void makeItem(const std::string& path, bool folder, mode_t mode)
{
    if (folder)
        fs::create_directory(path);
    else
        std::ofstream(path) << "private";
    ::chmod(path.c_str(), mode);
    ::lchown(path.c_str(), 1, 1);
}

bool installed(const EmulatedMac& mac)
{
    return fs::exists(mac.uninstaller()) && mac.exists("System/Library/Extensions/DSLModem.kext/Contents/Info.plist");
}

} // namespace

TEST(PrivilegedRoad, ADriverPlantedAsALinkKeepsWhatItLeadsTo)
{
    for (bool toFolder : {true, false}) {
        SCOPED_TRACE(toFolder ? "a link to a folder" : "a link to a file");
        EmulatedMac mac("10.2.8");
        TempFolder elsewhere;
        std::string target = elsewhere / "target";
        makeItem(target, toFolder, toFolder ? 0700 : 0600);
        if (toFolder)
            makeItem(target + "/file", false, 0600);
        std::string planted = mac.volume() + "/System/Library/Extensions/DSLModem.kext";
        fs::create_symlink(target, planted);
        std::string before = modeAndOwner(target) + ", " + modeAndOwner(target + "/file");

        mac.run(mac.installer(), {}, installScript);

        // The copy cannot replace the link: the installation ends in its error panel.
        EXPECT_EQ(mac.lines("page "), (Events{"page 1", "page 2", "page 3", "page 5"}));
        EXPECT_TRUE(contains(mac.log(), "UtilsOsx->UnixCmd: /bin/chmod -R 755  " + planted + "\n"));
        EXPECT_EQ(modeAndOwner(target) + ", " + modeAndOwner(target + "/file"), before);
        EXPECT_TRUE(fs::is_symlink(planted));
    }
}

TEST(PrivilegedRoad, AStartThroughPathRelaunchesTheProgramItself)
{
    EmulatedMac mac("10.2.8");
    mac.settings = {"PATH=" + mac.volume() + "/Installer.app/Contents/MacOS:" + std::getenv("PATH")};

    mac.run("Installer", {}, installScript);

    EXPECT_TRUE(contains(mac.log(), "argv[0]=Installer \n"));
    EXPECT_EQ(mac.lines("exec \"" + mac.installer()), (Events{"exec \"" + mac.installer() + "\" \"2\" \"INSTALL\""}));
    EXPECT_EQ(mac.lines("page "), (Events{"page 1", "page 2", "page 3", "page 4"}));
    EXPECT_TRUE(installed(mac));
}

TEST(PrivilegedRoad, AControlPanelNamedAsTheInstallerLeavesTheInstallerRunning)
{
    EmulatedMac mac("10.2.8");
    std::string ini = mac.volume() + "/Installer.app/Contents/InstallerFiles/Installer.ini";
    std::string text = mac.folder.read(fs::relative(ini, mac.folder.path).string());
    std::ofstream(ini) << text.replace(text.find("OsxCplName = DSL Modem Control"), 30, "OsxCplName = Installer");

    // Neither the relaunched installer nor the one waiting for it is asked to quit.
    EXPECT_EQ(mac.run(mac.installer(), {}, installScript), 0);

    EXPECT_EQ(mac.lines("appleevent aevt quit"), Events{});
    EXPECT_EQ(mac.lines("page "), (Events{"page 1", "page 2", "page 3", "page 4"}));
    EXPECT_TRUE(contains(mac.log(), "Install->Found window Installer\nInstall->Not closing window Installer: it is "
                                    "this program\n"));
    EXPECT_TRUE(contains(mac.log(), "InstallPanel->Installation complete"));
    EXPECT_TRUE(installed(mac));
}

// polkit's pkexec ends with 126 when its dialog was dismissed and 127 when
// the right was refused; a stand-in does the same, as no polkit runs here.
TEST(PrivilegedRoad, ADismissedOrRefusedPkexecPromptFailsTheRemoval)
{
    for (int status : {126, 127}) {
        SCOPED_TRACE(status);
        EmulatedMac mac("10.2.8");
        mac.run(mac.installer(), {}, installScript);
        ASSERT_TRUE(installed(mac));
        fs::remove(mac.folder / "transcript");
        fs::create_directory(mac.folder / "bin");
        std::ofstream(mac.folder / "bin/pkexec") << "#!/bin/sh\nexit " << status << "\n";
        fs::permissions(mac.folder / "bin/pkexec", fs::perms::owner_all);
        mac.settings = {"PATH=" + mac.folder / "bin" + ":" + std::getenv("PATH")};

        mac.run(mac.uninstaller(), {}, "click 1051\nclick 1051\n", "pkexec");

        EXPECT_EQ(mac.lines("auth-denied"), Events{"auth-denied"});
        EXPECT_EQ(mac.lines("alert"), Events{"alert \"Authorization failed\""});
        EXPECT_EQ(mac.processCount(), 1u);
        EXPECT_TRUE(installed(mac));
    }
}

// A real user with a real password, asked by real sudo through an askpass
// program that gives the password the test chose.
class SudoRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!user.made())
            GTEST_SKIP() << "making a user with sudo needs root, useradd and sudo";
    }

    // From now on the programs of mac run as the user, who answers sudo
    // with password.
    void actAsUser(EmulatedMac& mac, const std::string& password)
    {
        std::string askpass = mac.folder / "askpass";
        std::ofstream(askpass) << "#!/bin/sh\necho '" << password << "'\n";
        ::chmod(askpass.c_str(), 0755);
        // The user's programs take actions off the script and add to the transcript.
        std::ofstream(mac.folder / "script");
        std::ofstream(mac.folder / "transcript", std::ios::app);
        ::chmod(mac.folder.path.c_str(), 0755);
        std::string chown = "chown -R " + user.name + ": '" + mac.folder.path + "'";
        ASSERT_EQ(std::system(chown.c_str()), 0);
        mac.user = user.name;
        mac.settings = {"PLATFORM_AUTH=sudo", "SUDO_ASKPASS=" + askpass};
    }

    TestUser user{"right password"};
};

TEST_F(SudoRoad, TheRemovalGoesOnOnlyWithTheRightPassword)
{
    struct Case {
        const char* password;
        Events pages;
        Events alerts;
        bool removed;
    } cases[] = {
        {"right password", {"page 6", "page 7", "page 8"}, {}, true},
        {"wrong password", {"page 6"}, {"alert \"Authorization failed\""}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        EmulatedMac mac("10.2.8");
        mac.run(mac.installer(), {}, installScript);
        ASSERT_TRUE(installed(mac));
        fs::remove(mac.folder / "transcript");
        actAsUser(mac, c.password);

        mac.run(mac.uninstaller(), {}, "click 1051\nclick 1051\n");

        EXPECT_EQ(mac.lines("page "), c.pages);
        EXPECT_EQ(mac.lines("alert"), c.alerts);
        EXPECT_EQ(contains(mac.log(), "InstApp->Authorization failed"), !c.removed);
        EXPECT_EQ(mac.exists("Applications/DSL Modem"), !c.removed);
        EXPECT_EQ(mac.exists("System/Library/Extensions/DSLModem.kext"), !c.removed);
    }
}

TEST_F(SudoRoad, AVolumePathOfAnyBytesRelaunchesTheInstaller)
{
    EmulatedMac mac("10.2.8", "Mac=HD 'one' \"two\"\nline");
    actAsUser(mac, "right password");
    std::string extensions = mac.volume() + "/System/Library/Extensions";
    struct timeval longAgo[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(::utimes(extensions.c_str(), longAgo), 0);

    mac.run(mac.installer(), {}, installScript);

    EXPECT_EQ(mac.lines("page "), (Events{"page 1", "page 2", "page 3", "page 4"}));
    EXPECT_EQ(mac.processCount(), 2u);
    EXPECT_TRUE(installed(mac));
    EXPECT_EQ(modeAndOwner(extensions + "/DSLModem.kext"), std::to_string(0755) + " 0");
    // The user's own folder is touched by the administrator they became.
    EXPECT_TRUE(eventually([&] {
        struct stat status {};
        return ::stat(extensions.c_str(), &status) == 0 && status.st_mtime > 1000;
    }));
}
