/*
 * End-to-end tests that run the real installer and uninstaller against an emulated Mac volume and
 * judge each run by what it left behind. They check the transcript lines (pages, execs, Apple
 * events, alerts), the files and permission bits on the volume, the process count, the log and
 * standard error. Each test builds an EmulatedMac for one system version and drives the wizard
 * with a script of clicks, and may pass "deny" to refuse the administrator right. Removal tests
 * install first, then delete the transcript so that only the removal's lines are counted.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "EmulatedMac.h"
#include "tests/support/Eventually.h"

namespace fs = std::filesystem;

namespace {

using Events = std::vector<std::string>;

// The pages the wizard showed, in order, across every process of the run.
Events pages(const EmulatedMac& mac)
{
    // Prefix match on the transcript, so every page line of the started process and of any process
    // it relaunched comes back in the order written.
    return mac.lines("page ");
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

unsigned modeOf(const std::string& path)
{
    struct stat status {};
    // Masks to the permission, setuid, setgid and sticky bits, so 0755 matches only a plain
    // rwxr-xr-x. A failed stat yields 0, so a missing path never equals an expected mode.
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Welcome, relaunch with rights, licence, installation and the reboot panel.
void installOnMacOsX(EmulatedMac& mac, bool restartNow)
{
    // With restartNow the script clicks control 1005 before the last Next; the first test then
    // sees the restart Apple event and mac.restarted(). Without it, no restart is asked for.
    mac.run(mac.installer(), {}, std::string("click 1051\nclick 1051\n") + (restartNow ? "click 1005\n" : "") +
                                     "click 1051\n");
}

} // namespace

TEST(Road, MacOsXInstallationFromTheWelcomePanelAcrossTheRelaunch)
{
    EmulatedMac mac("10.2.8");
    installOnMacOsX(mac, true);

    EXPECT_EQ(pages(mac), (Events{"page 1", "page 2", "page 3", "page 4"}));
    // The started installer and the one it relaunched with rights: two processes.
    EXPECT_EQ(mac.processCount(), 2u);
    // Only the relaunch execs the installer, and it passes "2" and "INSTALL" as its arguments.
    EXPECT_EQ(mac.lines("exec \"" + mac.installer()),
              (Events{"exec \"" + mac.installer() + "\" \"2\" \"INSTALL\""}));
    EXPECT_EQ(mac.lines("appleevent"), (Events{"appleevent aevt rest \"loginwindow\""}));
    EXPECT_TRUE(mac.restarted());
    EXPECT_EQ(mac.lines("alert"), Events{});

    EXPECT_TRUE(mac.exists("Applications/DSL Modem/DSL Modem Control.app"));
    EXPECT_TRUE(fs::exists(mac.uninstaller()));
    EXPECT_TRUE(mac.exists("System/Library/Extensions/DSLModem.kext/Contents/Info.plist"));
    EXPECT_TRUE(mac.exists("Library/Modem Scripts/DSL Modem Script"));
    // Polled with eventually rather than read once, so the check passes as soon as the folder
    // reaches 0755 within the allowed wait.
    EXPECT_TRUE(eventually([&] { return modeOf(mac.volume() + "/Applications/DSL Modem") == 0755; }));
    EXPECT_TRUE(eventually([&] { return modeOf(mac.volume() + "/System/Library/Extensions/DSLModem.kext") == 0755; }));

    std::string log = mac.log();
    // Integer division, so any count from 106 to 158 asterisks counts as two reports.
    EXPECT_EQ(std::count(log.begin(), log.end(), '*') / 53, 2); // one system report per process
    EXPECT_TRUE(contains(log, "InstApp->Authorizing and restarting, isInstalling=1"));
    // The log writes each argument followed by a space before the line end, which is why "2 " is
    // matched.
    EXPECT_TRUE(contains(log, "argv[1]=2 \nargv[2]=INSTALL"));
    EXPECT_TRUE(contains(log, "InstallPanel->Installation complete"));
    EXPECT_TRUE(contains(log, "InstApp->Rebooting"));
}

// Installer.ini, Strings.ini and the licence as some editors save them, with
// a byte-order mark before the first section header and the licence's text:
// the installation goes its whole road and shows every text.
TEST(Road, MacOsXInstallationWithByteOrderMarksBeforeItsTexts)
{
    EmulatedMac mac("10.2.8");
    std::string files = "volume/Installer.app/Contents/InstallerFiles/";
    for (const char* file : {"Installer.ini", "Strings.ini", "license.txt"}) {
        std::string bytes = mac.folder.read(files + file);
        // Written in binary mode, so the three UTF-8 byte-order-mark bytes land exactly before the
        // file's original bytes.
        std::ofstream(mac.folder / (files + file), std::ios::binary) << "\xEF\xBB\xBF" << bytes;
    }
    installOnMacOsX(mac, false);

    EXPECT_EQ(pages(mac), (Events{"page 1", "page 2", "page 3", "page 4"}));
    EXPECT_EQ(mac.lines("alert"), Events{});
    // An empty caption or text here would mean a string was not found once the mark preceded the
    // first section header.
    EXPECT_EQ(mac.lines("caption \"\""), Events{}) << "the window is titled";
    EXPECT_EQ(mac.lines("text 1003 \"\""), Events{}) << "every panel is titled";
    EXPECT_EQ(mac.lines("text 1051 \"\""), Events{}) << "the Next button is labelled";
    EXPECT_EQ(mac.lines("text 1011 \"This program installs"), (Events{"text 1011 \"This program installs the DSL modem drivers and software on Mac OS X.\""}));
    std::vector<std::string> licence = mac.lines("insert 1002 ");
    ASSERT_EQ(licence.size(), 1u);
    // rfind with position 0 is a starts-with test: the title must open the licence with no mark
    // before it, and its line end is recorded as an escaped \r.
    EXPECT_EQ(licence[0].rfind("insert 1002 \"DSL MODEM SOFTWARE LICENCE\\r", 0), 0u) << licence[0];
    EXPECT_TRUE(mac.exists("Applications/DSL Modem/DSL Modem Control.app"));
    EXPECT_TRUE(contains(mac.log(), "InstallPanel->Installation complete"));
}

TEST(Road, MacOsXRemovalFromTheInstalledUninstallerThroughItsStagedCopy)
{
    EmulatedMac mac("10.2.8");
    installOnMacOsX(mac, false);
    ASSERT_TRUE(fs::exists(mac.uninstaller()));
    fs::create_directories(mac.stagedBundle() + "/Contents");
    fs::permissions(fs::path(mac.stagedBundle()).parent_path(), fs::perms::owner_all); // private, as staging made it
    std::ofstream(mac.stagedBundle() + "/Contents/left over") << "from an earlier removal";
    // Dropping the installation's transcript leaves only the removal's pages and execs to compare.
    fs::remove(mac.folder / "transcript");

    mac.run(mac.uninstaller(), {}, "click 1051\nclick 1051\n");

    EXPECT_EQ(pages(mac), (Events{"page 6", "page 7", "page 8"}));
    // The installed uninstaller does not relaunch itself: it execs the staged copy with "9" and
    // "REMOVE".
    EXPECT_EQ(mac.lines("exec"),
              (Events{"exec \"" + mac.stagedBundle() + "/Contents/MacOS/Uninstall DSL Modem\" \"9\" \"REMOVE\""}));
    // The script clicks only Next, so no restart event is sent.
    EXPECT_EQ(mac.lines("appleevent"), Events{}); // the restart was left for later
    EXPECT_FALSE(mac.exists("Applications/DSL Modem"));
    EXPECT_FALSE(mac.exists("System/Library/Extensions/DSLModem.kext"));
    EXPECT_FALSE(mac.exists("Library/Modem Scripts/DSL Modem Script"));
    EXPECT_FALSE(fs::exists(mac.stagedBundle() + "/Contents/left over"));
    EXPECT_TRUE(contains(mac.log(), "Install->Copying uninstaller to tmp dir"));
    EXPECT_TRUE(contains(mac.log(), "InstApp->Authorizing and restarting, isInstalling=0"));
    EXPECT_TRUE(contains(mac.log(), "Install->Removing apps dir"));
}

// An uninstaller's name longer than a process name holds: its process is
// known by the first 31 bytes, and the staged copy, its relaunch and the
// removal go by the whole name.
TEST(Road, AnUninstallerOf33BytesIsInstalledAndRemovesThroughItsStagedCopy)
{
    EmulatedMac mac("10.2.8");
    const std::string name = "Deinstallationsprogramm DSL-Modem";
    std::string strings = mac.volume() + "/Installer.app/Contents/InstallerFiles/Strings.ini";
    std::string texts = mac.folder.read("volume/Installer.app/Contents/InstallerFiles/Strings.ini");
    // "UNINSTALL = Uninstall DSL Modem" is 31 bytes (12 for the key and separator, 19 for the
    // name), so the replace swaps the whole entry for the 33-byte name.
    size_t at = texts.find("UNINSTALL = Uninstall DSL Modem");
    ASSERT_NE(at, std::string::npos);
    std::ofstream(strings, std::ios::trunc) << texts.replace(at, 31, "UNINSTALL = " + name);
    installOnMacOsX(mac, false);
    std::string installed = "Applications/DSL Modem/" + name + ".app/Contents";
    ASSERT_TRUE(mac.exists(installed + "/MacOS/" + name));
    EXPECT_TRUE(mac.exists(installed + "/Resources/" + name + ".rsrc"));
    fs::remove(mac.folder / "transcript");

    int status = mac.run(mac.volume() + "/" + installed + "/MacOS/" + name, {}, "click 1051\nclick 1051\n");

    // The staged copy takes the whole name, inside the same folder as the default staged bundle.
    std::string staged = fs::path(mac.stagedBundle()).parent_path() / (name + ".app");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(pages(mac), (Events{"page 6", "page 7", "page 8"}));
    EXPECT_EQ(mac.lines("exec"), (Events{"exec \"" + staged + "/Contents/MacOS/" + name + "\" \"9\" \"REMOVE\""}));
    EXPECT_EQ(mac.lines("alert"), Events{});
    EXPECT_FALSE(mac.exists("Applications/DSL Modem"));
    EXPECT_FALSE(mac.exists("System/Library/Extensions/DSLModem.kext"));
    EXPECT_FALSE(mac.exists("Library/Modem Scripts/DSL Modem Script"));
}

// A volume whose path is longer than 512 bytes: every path the run hands to
// a program (the privileged tools, the staged uninstaller it relaunches) is
// as long as the host allows.
TEST(Road, AVolumeDeeperThan512BytesInstallsAndRemovesThroughTheStagedCopy)
{
    const std::string level(200, 'd');
    // Three 200-byte levels plus "volume" add 609 bytes before the test folder's own path, so the
    // check above 600 holds.
    EmulatedMac mac("10.2.8", level + "/" + level + "/" + level + "/volume");
    ASSERT_GT(mac.volume().size(), 600u);
    installOnMacOsX(mac, false);
    // The installed uninstaller must still get mode 0755 at this depth.
    EXPECT_EQ(modeOf(mac.uninstaller()), 0755u);
    fs::remove(mac.folder / "transcript");

    int status = mac.run(mac.uninstaller(), {}, "click 1051\nclick 1051\n");

    EXPECT_EQ(status, 0);
    EXPECT_EQ(pages(mac), (Events{"page 6", "page 7", "page 8"}));
    EXPECT_EQ(mac.lines("alert"), Events{});
    EXPECT_FALSE(mac.exists("Applications/DSL Modem"));
    EXPECT_FALSE(mac.exists("System/Library/Extensions/DSLModem.kext"));
}

TEST(Road, MacOs9InstallationNeedsNoRelaunch)
{
    EmulatedMac mac("9.2.2");
    // On 9.2.2 there is no relaunch, so the run stays one process and ends on page 10 rather than
    // the restart panel, page 4.
    mac.run(mac.installer(), {}, "click 1051\nclick 1051\nclick 1051\n");

    EXPECT_EQ(pages(mac), (Events{"page 1", "page 2", "page 3", "page 10"}));
    EXPECT_EQ(mac.processCount(), 1u);
    EXPECT_EQ(mac.lines("exec \"" + mac.installer()), Events{});
    EXPECT_TRUE(mac.exists("System Folder/Extensions/DSL Modem Extension"));
    EXPECT_TRUE(mac.exists("System Folder/Extensions/Modem Scripts/DSL Modem Script"));
    EXPECT_TRUE(fs::exists(mac.uninstaller()));
    // The classic alias sits directly in the .app folder, with no Contents/MacOS path.
    EXPECT_TRUE(mac.exists("Applications/DSL Modem/Uninstall DSL Modem.app/Uninstall DSL Modem")); // the alias
}

TEST(Road, RightsRefusedAtTheWelcomePanelEndTheRunSilently)
{
    EmulatedMac mac("10.2.8");
    // The right is asked for at the welcome panel; when it is refused, the run stays on page 1 in
    // one process, records auth-denied and shows no alert.
    mac.run(mac.installer(), {}, "click 1051\nclick 1051\n", "deny");

    EXPECT_EQ(pages(mac), (Events{"page 1"}));
    EXPECT_EQ(mac.processCount(), 1u);
    EXPECT_EQ(mac.lines("auth-denied"), (Events{"auth-denied"}));
    EXPECT_EQ(mac.lines("alert"), Events{});
    EXPECT_FALSE(mac.exists("Applications/DSL Modem"));
}

TEST(Road, RightsRefusedAtTheRemovalRemoveNothing)
{
    EmulatedMac mac("10.2.8");
    installOnMacOsX(mac, false);
    fs::remove(mac.folder / "transcript");

    // Unlike the installation, a refused right at removal shows an alert, exits with status 1 and
    // writes the reason to standard error, while the installed files remain.
    int status = mac.run(mac.uninstaller(), {}, "click 1051\n", "deny");

    EXPECT_EQ(mac.lines("alert"), (Events{"alert \"Authorization failed\""}));
    EXPECT_TRUE(contains(mac.log(), "InstApp->Authorization failed"));
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(contains(mac.errors(), "The administrator right was not granted\n")) << mac.errors();
    EXPECT_EQ(mac.processCount(), 1u);
    EXPECT_TRUE(fs::exists(mac.uninstaller()));
    EXPECT_TRUE(mac.exists("System/Library/Extensions/DSLModem.kext"));
}

TEST(Road, RemovalWithoutAnInstalledUninstallerCannotStage)
{
    EmulatedMac mac("10.2.8");
    // The installer is started directly with removal arguments while no uninstaller is installed,
    // so staging fails, an alert shows and nothing is exec'd.
    mac.run(mac.installer(), {"7", "REMOVE"}, "click 1051\n");

    EXPECT_EQ(mac.lines("alert"), (Events{"alert \"Could not copy uninstaller to tmp folder\""}));
    EXPECT_TRUE(contains(mac.log(), "InstApp->Could not copy uninstaller to tmp folder"));
    EXPECT_EQ(mac.lines("exec"), Events{});
}

TEST(Road, MacOs9RemovalRunsTheStagedClassicCopyWithoutRights)
{
    EmulatedMac mac("9.2.2");
    mac.run(mac.installer(), {}, "click 1051\nclick 1051\nclick 1051\n");
    ASSERT_TRUE(fs::exists(mac.uninstaller()));
    fs::remove(mac.folder / "transcript");

    // Under Mac OS 9 the refused right does not stop the removal: the staged copy runs from
    // MacOSClassic and asks the user to unplug the modem.
    mac.run(mac.uninstaller(), {}, "click 1051\nclick 1051\n", "deny");

    EXPECT_EQ(pages(mac), (Events{"page 6", "page 7", "page 8"}));
    EXPECT_EQ(mac.lines("exec"),
              (Events{"exec \"" + mac.stagedBundle() + "/Contents/MacOSClassic/Uninstall DSL Modem\" \"9\" \"REMOVE\""}));
    EXPECT_EQ(mac.lines("alert"), (Events{"alert \"Please unplug the DSL modem now, then click OK.\""}));
    EXPECT_FALSE(mac.exists("Applications/DSL Modem"));
    EXPECT_FALSE(mac.exists("System Folder/Extensions/DSL Modem Extension"));
    EXPECT_FALSE(mac.exists("System Folder/Extensions/Modem Scripts/DSL Modem Script"));
}
