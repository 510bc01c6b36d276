// How every run ends, on the real program: the last page it showed, its
// alerts, the error text of its error panel, its exit status and what it
// wrote to standard error. One row per ending, headless; the start-ups that
// fail again under Qt's offscreen platform.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <set>

#include "EmulatedMac.h"
#include "tests/support/HostileInputs.h"

namespace fs = std::filesystem;

namespace {

using Events = std::vector<std::string>;

// What a row changes on the machine before the run; undone by the fixture.
class Stage {
public:
    // Holds the machine by reference. In runEnding the machine is declared before the stage, so
    // the stage is destroyed first, while the volume still exists.
    explicit Stage(EmulatedMac& mac) : mac(mac) {}
    ~Stage()
    {
        // Immutable flags are cleared first; otherwise the temporary folder could not be removed.
        for (const std::string& path : immutable)
            setImmutable(path, false);
        // Mounts are detached newest first. MNT_DETACH also takes a mount that is still busy.
        for (auto at = mounts.rbegin(); at != mounts.rend(); ++at)
            ::umount2(at->c_str(), MNT_DETACH);
    }

    // The copy of the bundle on the volume, so an edit here touches only this run.
    std::string contents() const { return mac.volume() + "/Installer.app/Contents"; }

    std::string read(const std::string& relative) const
    {
        std::ifstream in(contents() + "/" + relative, std::ios::binary);
        // A missing file reads as "".
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void write(const std::string& relative, const std::string& bytes) const
    {
        // trunc replaces the whole file with bytes.
        std::ofstream(contents() + "/" + relative, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Replaces the first `from` in a file of the bundle.
    void edit(const std::string& relative, const std::string& from, const std::string& to) const
    {
        std::string text = read(relative);
        size_t at = text.find(from);
        // A missing text fails the test. An ASSERT returns only from edit, so the calling prepare
        // function goes on.
        ASSERT_NE(at, std::string::npos) << from;
        write(relative, text.replace(at, from.size(), to));
    }

    // A tmpfs of `bytes` at a folder of the volume. False where mounting is
    // not permitted.
    bool mount(const std::string& relative, unsigned long bytes)
    {
        std::string path = mac.volume() + "/" + relative;
        fs::create_directories(path);
        // Mounting needs privilege; a false result lets the row be skipped. The size is in bytes,
        // so 256 * 1024 is 256 KiB.
        if (::mount("tmpfs", path.c_str(), "tmpfs", 0, ("size=" + std::to_string(bytes)).c_str()) != 0)
            return false;
        // Only a mount that succeeded is recorded, so the destructor detaches only what was
        // mounted.
        mounts.push_back(path);
        return true;
    }
    bool makeReadOnly(const std::string& relative)
    {
        std::string path = mac.volume() + "/" + relative;
        // A remount changes an existing mount, so this works only where mount() has put one. It is
        // not recorded, because detaching the mount undoes it.
        return ::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // A file of the volume that nobody, root included, may delete.
    bool makeImmutable(const std::string& relative)
    {
        std::string path = mac.volume() + "/" + relative;
        // The path is recorded only when the flag was set, so the destructor clears only what this
        // stage set.
        if (!setImmutable(path, true))
            return false;
        immutable.push_back(path);
        return true;
    }

    EmulatedMac& mac;

private:
    static bool setImmutable(const std::string& path, bool on)
    {
        // O_NOFOLLOW puts the flag on the file itself and never on a link's target.
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW);
        if (fd < 0)
            return false;
        int flags = 0;
        // Other flags are read first and kept, and only FS_IMMUTABLE_FL changes. Either ioctl
        // failing, as on a file system without the flag or without the right, gives false.
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }

    std::vector<std::string> mounts;
    std::vector<std::string> immutable;
};

// One row per ending, filled in field order; the fields from check on have defaults, so most rows
// stop after errorLine.
struct Ending {
    const char* name;
    std::vector<std::string> arguments;
    const char* script;
    // Changes the machine; false when this host cannot make the change.
    std::function<bool(Stage&)> prepare;
    const char* lastPage;  // "" when no page was shown
    Events alerts;
    const char* errorText; // the start of the error panel's text, or ""
    // Expected exit status: 0 when the run ended where the user chose, 1 on an error, 2 for an
    // unreadable setting, as the help text below lists.
    int status;
    const char* errorLine; // a line of standard error, or "" for nothing there
    // Further checks of the machine after the run.
    std::function<void(const EmulatedMac&)> check = nullptr;
    // The Mac OS X system; rows for Mac OS 9 pass "9.2.2".
    const char* systemVersion = "10.2.8";
    const char* auth = "grant";
    // Rows marked true are also run by StartUpUnderQtTest.
    bool startUp = false; // a failed start-up, run again under Qt
};

// gtest prints a row by its name in failure messages, not as raw bytes.
void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ending.name;
}

const char* const install = "click 1051\nclick 1051\n"; // from the licence: accept, finish
// An empty event list for rows that expect no alert.
const Events none;

// The last event with the prefix wins, with the prefix cut off; no match gives "".
std::string textOf(const Events& events, const std::string& prefix)
{
    std::string found;
    for (const std::string& event : events) {
        if (event.rfind(prefix, 0) == 0)
            found = event.substr(prefix.size());
    }
    return found;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A logo whose frame claims 32767 pixels down and from left to right across.
bool absurdLogo(Stage& stage, int16_t left, int16_t right)
{
    // The picture is rewritten with the frame, and the bundle's logo is replaced; this needs no
    // privilege, so the row is never skipped.
    std::string logo = stage.read("InstallerFiles/logo.pct");
    stage.write("InstallerFiles/logo.pct", withPictureFrame(logo, 0, left, 32767, right));
    return true;
}

// A path relative to the volume, as exists() expects.
const std::string uninstallerBundle = "Applications/DSL Modem/Uninstall DSL Modem.app";

// Every PLATFORM_* variable the platform's and the system's code names.
std::set<std::string> settingsTheCodeReads()
{
    std::set<std::string> names;
    // Captures a name right after a double quote: PLATFORM_ then capitals and underscores, ending
    // on a capital. "\"PLATFORM_UI=" gives PLATFORM_UI, and a bare "PLATFORM_" is not taken.
    std::regex quotedName("\"(PLATFORM_[A-Z_]*[A-Z])");
    for (const char* part : {"/platform", "/src"}) {
        // Every regular file under the platform and src folders of the source tree is searched.
        for (const auto& entry : fs::recursive_directory_iterator(std::string(DSL_SOURCE_DIR) + part)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path());
            std::string code(std::istreambuf_iterator<char>(in), {});
            for (std::sregex_iterator at(code.begin(), code.end(), quotedName), end; at != end; ++at)
                names.insert((*at)[1]);
        }
    }
    return names;
}

// --help and --version, answered before any setting is read: with a setting
// that cannot be read, and without PLATFORM_ROOT, no volume is made.
bool unreadableSettingsAndNoRoot(Stage& stage)
{
    // A setting that cannot be read: if it were read first, the run would exit with 2.
    stage.mac.settings.push_back("PLATFORM_UI=gtk");
    // An empty PLATFORM_ROOT leaves the volume to the default, as in the
    // DefaultVolumeAcrossTheRelaunch row.
    stage.mac.settings.push_back("PLATFORM_ROOT=");
    // The default volume would be made under this data folder, so checkNothingStarted can see
    // whether it was made.
    stage.mac.settings.push_back("XDG_DATA_HOME=" + (stage.mac.folder / "data"));
    return true;
}

void checkNothingStarted(const EmulatedMac& mac)
{
    // No data folder means no default volume was made.
    EXPECT_FALSE(fs::exists(mac.folder / "data")) << "the default volume was made";
    EXPECT_FALSE(mac.exists("DSL Installer Log File"));
    // An empty transcript means no process wrote any event.
    EXPECT_EQ(mac.events(), Events{});
}

const std::vector<Ending>& endings()
{
    // The table is built once and shared by both suites and by startUps().
    static const std::vector<Ending> table = {
        // Runs that end where the user chose.
        {"InstallationCompletes", {"2", "INSTALL"}, install, nullptr, "page 4", none, "", 0, "",
         [](const EmulatedMac& mac) { EXPECT_TRUE(mac.exists(uninstallerBundle)); }},
        {"MacOs9InstallationCompletes", {}, "click 1051\nclick 1051\nclick 1051\n", nullptr, "page 10", none, "", 0,
         "", nullptr, "9.2.2"},
        {"RemovalCompletes", {"9", "REMOVE"}, "click 1051\n", nullptr, "page 8", none, "", 0, ""},
        // What a removal step's way of deleting never takes stays in place.
        {"RemovalPassesOverAPreferencesFolderWithItemsOnMacOs9", {"9", "REMOVE"}, "click 1051\n",
         [](Stage& s) {
             // On Mac OS 9, a preferences folder with an item in it. The removal must pass over it
             // with an alert, leave the item, and log the pass over.
             fs::create_directories(s.mac.volume() + "/System Folder/Preferences/DSL Modem Preferences");
             std::ofstream(s.mac.volume() + "/System Folder/Preferences/DSL Modem Preferences/Modem") << "settings";
             return true;
         },
         "page 8", {"alert \"Please unplug the DSL modem now, then click OK.\""}, "", 0, "",
         [](const EmulatedMac& mac) {
             EXPECT_TRUE(mac.exists("System Folder/Preferences/DSL Modem Preferences/Modem"));
             EXPECT_TRUE(contains(mac.log(), "Install->Passing over DSL Modem Preferences (-47)\n"));
         },
         "9.2.2"},
        {"RemovalPassesOverAFileWhereTheDriverBundleWas", {"9", "REMOVE"}, "click 1051\n",
         [](Stage& s) {
             // A plain file at the driver bundle's name must be passed over and left in place.
             std::ofstream(s.mac.volume() + "/System/Library/Extensions/DSLModem.kext") << "not a bundle";
             return true;
         },
         "page 8", none, "", 0, "",
         [](const EmulatedMac& mac) {
             EXPECT_TRUE(mac.exists("System/Library/Extensions/DSLModem.kext"));
             EXPECT_TRUE(contains(mac.log(), "Install->Passing over DSLModem.kext (-120)\n"));
         }},
        // A payload that brings an uninstaller bundle along keeps it.
        {"UninstallerBundleFolderInThePayload", {}, "click 1051\nclick 1051\nclick 1051\n",
         [](Stage& s) {
             // A payload that brings its own uninstaller folder: the vendor's ReadMe stays, no
             // Contents is built into it, the extension is still installed, and the log notes that
             // the bundle folder could not be made.
             fs::create_directories(s.contents() + "/OS9/Apps/Uninstall DSL Modem.app");
             std::ofstream(s.contents() + "/OS9/Apps/Uninstall DSL Modem.app/ReadMe") << "the vendor's own";
             return true;
         },
         "page 10", none, "", 0, "",
         [](const EmulatedMac& mac) {
             EXPECT_TRUE(mac.exists("Applications/DSL Modem/Uninstall DSL Modem.app/ReadMe"));
             EXPECT_FALSE(mac.exists("Applications/DSL Modem/Uninstall DSL Modem.app/Contents"));
             EXPECT_TRUE(mac.exists("System Folder/Extensions/DSL Modem Extension"));
             EXPECT_TRUE(contains(mac.log(), "Install->Can't create bundle folder (-48)\n"));
         },
         "9.2.2"},
        {"CancelAtTheWelcome", {}, "click 1050\n", nullptr, "page 1", none, "", 0, ""},
        {"UnendedLastLineOfTheTexts", {"2", "INSTALL"}, install,
         [](Stage& s) {
             // Only the final newline is cut, so the last line of the texts file ends without one.
             s.edit("InstallerFiles/Strings.ini", "Uninstall DSL Modem\n", "Uninstall DSL Modem");
             return true;
         },
         "page 4", none, "", 0, "", [](const EmulatedMac& mac) { EXPECT_TRUE(mac.exists(uninstallerBundle)); }},
        {"LanInstallationWithoutAModemScriptsFolder", {"2", "INSTALL"}, install,
         [](Stage& s) {
             // The LAN driver type, with the Modem Scripts folder removed, must still complete on
             // page 4.
             s.edit("InstallerFiles/Installer.ini", "DriverType = WAN", "DriverType = LAN");
             fs::remove_all(s.mac.volume() + "/Library/Modem Scripts");
             return true;
         },
         "page 4", none, "", 0, ""},
        {"MissingTextIsLoggedByName", {}, "click 1050\n",
         [](Stage& s) {
             // Removing the CANCEL line must log the missing key by name. The click still cancels,
             // ending on page 1.
             s.edit("InstallerFiles/Strings.ini", "CANCEL = Cancel\n", "");
             return true;
         },
         "page 1", none, "", 0, "",
         [](const EmulatedMac& mac) {
             EXPECT_TRUE(contains(mac.log(), "IniFile->Strings.ini has no CANCEL in section [English]\n"));
         }},
        {"LogoOfAbsurdSize", {}, "click 1050\n", [](Stage& s) { return absurdLogo(s, 0, 32767); }, "page 1",
         {"alert \"Can't load logo.pct\""}, "", 0, ""},
        {"LogoWiderThan32768", {}, "click 1050\n", [](Stage& s) { return absurdLogo(s, -32768, 32767); }, "page 1",
         {"alert \"Can't load logo.pct\""}, "", 0, ""},

        // Installations that fail.
        {"RightsRefused", {}, "click 1051\n", nullptr, "page 1", none, "", 1, "The administrator right was not granted\n",
         nullptr, "10.2.8", "deny"},
        {"InvalidDriverType", {"2", "INSTALL"}, install,
         [](Stage& s) {
             // The driver type is compared case for case, so "lan" fails on page 5.
             s.edit("InstallerFiles/Installer.ini", "DriverType = WAN", "DriverType = lan");
             return true;
         },
         "page 5", none, "Invalid driver type", 1, ""},
        {"ProgramFolderThatIsNoPlainName", {"2", "INSTALL"}, install,
         [](Stage& s) {
             // A colon path is refused, and neither Utilities folder may appear. The expected
             // panel texts hold \" because the transcript quotes its text as C, escaping inner
             // quotes.
             s.edit("InstallerFiles/Installer.ini", "ProgramFilesDir = DSL Modem",
                    "ProgramFilesDir = :Utilities:DSL Modem");
             return true;
         },
         "page 5", none, "Invalid ProgramFilesDir \\\":Utilities:DSL Modem\\\" in ini file", 1, "",
         [](const EmulatedMac& mac) {
             EXPECT_FALSE(mac.exists("Utilities"));
             EXPECT_FALSE(mac.exists("Applications/Utilities"));
         }},
        {"UninstallerNameThatClimbs", {"2", "INSTALL"}, install,
         [](Stage& s) {
             // "::Evil" is refused before anything is copied, so not even the program folder
             // exists.
             s.edit("InstallerFiles/Strings.ini", "UNINSTALL = Uninstall DSL Modem", "UNINSTALL = ::Evil");
             return true;
         },
         "page 5", none, "Invalid UNINSTALL name \\\"::Evil\\\" in Strings.ini", 1, "",
         [](const EmulatedMac& mac) {
             EXPECT_FALSE(mac.exists("Applications/Evil.app"));
             EXPECT_FALSE(mac.exists("Applications/DSL Modem")) << "nothing is copied for an invalid name";
         }},
        {"UninstallerNameWithAColon", {"2", "INSTALL"}, install,
         [](Stage& s) {
             // A colon anywhere in the uninstaller's name is refused the same way.
             s.edit("InstallerFiles/Strings.ini", "UNINSTALL = Uninstall DSL Modem", "UNINSTALL = a:b");
             return true;
         },
         "page 5", none, "Invalid UNINSTALL name \\\"a:b\\\" in Strings.ini", 1, ""},
        {"UninstallerNamedLikeMetadata", {"2", "INSTALL"}, install,
         [](Stage& s) {
             // A name that starts with "._" is refused too.
             s.edit("InstallerFiles/Strings.ini", "UNINSTALL = Uninstall DSL Modem", "UNINSTALL = ._Deinst");
             return true;
         },
         "page 5", none, "Invalid UNINSTALL name \\\"._Deinst\\\" in Strings.ini", 1, "",
         [](const EmulatedMac& mac) {
             EXPECT_FALSE(mac.exists("Applications/DSL Modem")) << "nothing is copied for an invalid name";
             // The driver is not installed either: the name is checked before any file is placed.
             EXPECT_FALSE(mac.exists("System/Library/Extensions/DSLModem.kext"));
         }},
        {"UninstallerIconMissing", {"2", "INSTALL"}, install,
         [](Stage& s) { return fs::remove(s.contents() + "/Resources/Uninstall.icns"); }, "page 5", none,
         "Can't copy uninstaller (-43)", 1, ""},
        {"DiskFullWhileTheUninstallerIsBuilt", {"2", "INSTALL"}, install,
         [](Stage& s) { return s.mount("Applications", 256 * 1024); }, "page 5", none, "Can't copy installer (-34)",
         1, ""},

        // Removals that fail.
        {"DriverWithAFileThatCannotBeDeleted", {"9", "REMOVE"}, "click 1051\n",
         [](Stage& s) {
             fs::create_directories(s.mac.volume() + "/System/Library/Extensions/DSLModem.kext/Contents");
             std::ofstream(s.mac.volume() + "/System/Library/Extensions/DSLModem.kext/Contents/Info.plist") << "x";
             // The file cannot be deleted, so removing the driver bundle fails on page 9 and the
             // bundle stays. Only the start of the panel text, up to the opening parenthesis, is
             // compared.
             return s.makeImmutable("System/Library/Extensions/DSLModem.kext/Contents/Info.plist");
         },
         "page 9", none, "Can't remove DSLModem.kext (", 1, "",
         [](const EmulatedMac& mac) { EXPECT_TRUE(mac.exists("System/Library/Extensions/DSLModem.kext")); }},
        {"ProgramFolderOnAReadOnlyMount", {"9", "REMOVE"}, "click 1051\n",
         [](Stage& s) {
             // A tmpfs over Applications, with the program folder made inside and then remounted
             // read-only; a false result from either step skips the row.
             if (!s.mount("Applications", 1024 * 1024))
                 return false;
             fs::create_directories(s.mac.volume() + "/Applications/DSL Modem/Uninstall DSL Modem.app");
             return s.makeReadOnly("Applications");
         },
         "page 9", none, "Can't remove DSL Modem (", 1, ""},

        // Start-ups that cannot show the wizard.
        {"UnknownStartState", {}, "", [](Stage& s) {
             // Replaces the start state in the configuration with a number the program does not
             // know, so it stops before showing any page.
             s.edit("InstallerFiles/Installer.ini", "NextState = 0", "NextState = 13");
             return true;
         },
         "", {"alert \"Unknown install state\""}, "", 1, "Unknown install state\n", nullptr, "10.2.8", "grant", true},
        {"LastStartState", {"255", "INSTALL"}, "", nullptr, "", {"alert \"Unknown install state\""}, "", 1,
         "Unknown install state\n", nullptr, "10.2.8", "grant", true},
        {"TextsMissing", {}, "", [](Stage& s) { return fs::remove(s.contents() + "/InstallerFiles/Strings.ini"); },
         "", {"alert \"Can't open Strings.ini\""}, "", 1, "Can't open Strings.ini\n",
         [](const EmulatedMac& mac) { EXPECT_TRUE(contains(mac.log(), "InstApp->Can't open Strings.ini\n")); },
         "10.2.8", "grant", true},
        {"ConfigurationMissing", {}, "",
         [](Stage& s) { return fs::remove(s.contents() + "/InstallerFiles/Installer.ini"); }, "",
         {"alert \"Can't open Installer.ini\""}, "", 1, "Can't open Installer.ini\n", nullptr, "10.2.8", "grant",
         true},
        {"EmptyLayoutFile", {}, "",
         [](Stage& s) {
             // An empty layout file has no window 128, so the start-up stops with an alert and
             // status 1.
             s.write("Resources/Installer.rsrc", "");
             return true;
         },
         "", {"alert \"window 128: no such resource\""}, "", 1, "window 128: no such resource\n", nullptr, "10.2.8",
         "grant", true},
        {"BrokenLayoutFile", {}, "",
         [](Stage& s) {
             s.write("Resources/Installer.rsrc", "window 128 'Cpel' {\n");
             return true;
         },
         "", {"alert \"window 128: layout line 1: window block not closed\""}, "", 1,
         "window 128: layout line 1: window block not closed\n", nullptr, "10.2.8", "grant", true},
        {"LayoutNested50000Deep", {}, "",
         [](Stage& s) {
             s.write("Resources/Installer.rsrc", nestedLayout(50000));
             return true;
         },
         "", {"alert \"window 128: layout line 33: blocks nested more than 32 deep\""}, "", 1,
         "window 128: layout line 33: blocks nested more than 32 deep\n", nullptr, "10.2.8", "grant", true},

        // Settings of the emulated machine that cannot be read, or that leave
        // nothing to show the installer on.
        {"SystemVersionNine", {}, "click 1050\n",
         [](Stage& s) {
             // A bare major version is refused at start: status 2, no page, and the message names
             // the setting.
             s.mac.settings.push_back("PLATFORM_SYSTEM_VERSION=9");
             return true;
         },
         "", none, "", 2, "PLATFORM_SYSTEM_VERSION=9 cannot be read"},
        {"SystemVersionWord", {}, "click 1050\n",
         [](Stage& s) {
             s.mac.settings.push_back("PLATFORM_SYSTEM_VERSION=macos9");
             return true;
         },
         "", none, "", 2, "PLATFORM_SYSTEM_VERSION=macos9 cannot be read"},
        {"LockWaitThatIsNoNumberOfSeconds", {}, "click 1050\n",
         [](Stage& s) {
             // A lock wait given with a unit and not as a number of seconds is refused the same
             // way.
             s.mac.settings.push_back("PLATFORM_LOCK_WAIT=10m");
             return true;
         },
         "", none, "", 2, "PLATFORM_LOCK_WAIT=10m cannot be read"},
        {"UnknownUserInterface", {}, "click 1050\n",
         [](Stage& s) {
             s.mac.settings.push_back("PLATFORM_UI=gtk");
             return true;
         },
         "", none, "", 2, "PLATFORM_UI=gtk cannot be read"},
        {"CopyWorkersMany", {}, "click 1050\n",
         [](Stage& s) {
             s.mac.settings.push_back("PLATFORM_COPY_WORKERS=many");
             return true;
         },
         "", none, "", 2, "PLATFORM_COPY_WORKERS=many cannot be read"},
        {"CopyThroughIoUringYes", {}, "click 1050\n",
         [](Stage& s) {
             s.mac.settings.push_back("PLATFORM_COPY_URING=yes");
             return true;
         },
         "", none, "", 2, "PLATFORM_COPY_URING=yes cannot be read"},
        {"NeitherDisplayNorScript", {}, "click 1050\n",
         [](Stage& s) {
             // Empty PLATFORM_UI and PLATFORM_SCRIPT, DISPLAY unset by startCommand, and standard
             // input from /dev/null leave nothing to show the installer on.
             s.mac.settings.push_back("PLATFORM_UI=");
             s.mac.settings.push_back("PLATFORM_SCRIPT=");
             return true;
         },
         "", none, "", 2, "No display, no action script and no terminal: set DISPLAY or WAYLAND_DISPLAY"},
        {"TextWithoutATerminal", {}, "click 1050\n",
         [](Stage& s) {
             // commandLine redirects all three standard streams away from any terminal, so the
             // text interface cannot start.
             s.mac.settings.push_back("PLATFORM_UI=text");
             return true;
         },
         "", none, "", 2, "PLATFORM_UI=text needs a terminal on standard input, output or error"},
        {"DefaultVolumeAcrossTheRelaunch", {}, "click 1051\nclick 1051\nclick 1051\n",
         [](Stage& s) {
             // The default volume lands in the test's data folder. The three clicks go through a
             // relaunch, which must keep the same volume.
             s.mac.settings.push_back("PLATFORM_ROOT=");
             s.mac.settings.push_back("XDG_DATA_HOME=" + (s.mac.folder / "data"));
             return true;
         },
         "page 4", none, "", 0, "",
         [](const EmulatedMac& mac) {
             // Everything must be installed on the default volume and nothing on the emulated one.
             std::string volume = mac.folder / "data/dsl-installer/Macintosh HD";
             EXPECT_TRUE(fs::exists(volume + "/" + uninstallerBundle));
             EXPECT_TRUE(fs::exists(volume + "/System/Library/Extensions/DSLModem.kext"));
             EXPECT_TRUE(fs::exists(volume + "/DSL Installer Log File"));
             EXPECT_FALSE(mac.exists("Applications/DSL Modem"));
         }},

        // What the program answers without starting; a relaunch's command
        // line keeps its meaning with the same words in it.
        {"Help", {"--help"}, "", unreadableSettingsAndNoRoot, "", none, "", 0, "",
         [](const EmulatedMac& mac) {
             // The help must start with both usage lines, describe each setting the code names on
             // its own line, and list the three exit statuses.
             std::string help = mac.output();
             EXPECT_EQ(help.rfind("usage: Installer\n       Installer STATE INSTALL|REMOVE\n", 0), 0u) << help;
             for (const std::string& setting : settingsTheCodeReads())
                 EXPECT_TRUE(contains(help, "\n  " + setting + " ")) << setting << " is not described:\n" << help;
             for (const char* status : {"\n  0  The run ended where the user chose", "\n  1  It ended on an error",
                                        "\n  2  A PLATFORM_* setting cannot be read"})
                 EXPECT_TRUE(contains(help, status)) << status;
             checkNothingStarted(mac);
         }},
        {"Version", {"--version"}, "", unreadableSettingsAndNoRoot, "", none, "", 0, "",
         [](const EmulatedMac& mac) {
             // DSL_VERSION is pasted into the literal, so the version line must match the build
             // exactly.
             EXPECT_EQ(mac.output(), "Installer (dsl-installer) " DSL_VERSION "\n");
             checkNothingStarted(mac);
         }},
        {"HelpAsTheStateOfARelaunch", {"--help", "INSTALL"}, "click 1050\n", nullptr, "page 1", none, "", 0, "",
         [](const EmulatedMac& mac) { EXPECT_EQ(mac.output(), ""); }},
        {"VersionBetweenTheStateAndTheMarker", {"2", "--version", "INSTALL"}, "click 1050\n", nullptr, "page 2",
         none, "", 0, "", [](const EmulatedMac& mac) { EXPECT_EQ(mac.output(), ""); }},
    };
    // A reference to the static table, valid for the whole test program.
    return table;
}

class EndingTest : public ::testing::TestWithParam<Ending> {
protected:
    // extraSettings are set before prepare, so rows that push settings add to them. When
    // errorsAreOnlyOurs is false, Qt may write to standard error, and its emptiness is not
    // checked.
    void runEnding(const std::vector<std::string>& extraSettings, bool errorsAreOnlyOurs)
    {
        const Ending& ending = GetParam();
        // Each row gets a fresh machine of its own system version.
        EmulatedMac mac(ending.systemVersion);
        mac.settings = extraSettings;
        Stage stage(mac);
        // GTEST_SKIP returns from runEnding, so a row whose host cannot be prepared runs nothing.
        if (ending.prepare && !ending.prepare(stage))
            GTEST_SKIP() << "this host cannot set up " << ending.name;

        int status = mac.run(mac.installer(), ending.arguments, ending.script, ending.auth);

        // The last page shown, or "" when the run showed none.
        Events pages = mac.lines("page ");
        EXPECT_EQ(pages.empty() ? "" : pages.back(), ending.lastPage);
        EXPECT_EQ(mac.lines("alert"), ending.alerts);
        // The opening quote is part of the prefix, so the text found still ends in the closing
        // quote; only its start is compared.
        std::string errorText = textOf(mac.events(), "text 1007 \"");
        // strlen of "" is 0, so a row with no error text accepts any panel text, or none.
        EXPECT_EQ(errorText.substr(0, std::strlen(ending.errorText)), ending.errorText) << errorText;
        EXPECT_EQ(status, ending.status);
        // A row's error line must appear in standard error; without one, the headless run must
        // write nothing there.
        if (*ending.errorLine) {
            EXPECT_TRUE(contains(mac.errors(), ending.errorLine)) << mac.errors();
        } else if (errorsAreOnlyOurs) {
            EXPECT_EQ(mac.errors(), "");
        }
        if (ending.check)
            ending.check(mac);
    }
};

// Each test takes the row's name, for example Run/EndingTest.Headless/CancelAtTheWelcome.
std::string nameOf(const ::testing::TestParamInfo<Ending>& info)
{
    return info.param.name;
}

// Only rows marked startUp, in table order.
std::vector<Ending> startUps()
{
    std::vector<Ending> found;
    for (const Ending& ending : endings()) {
        if (ending.startUp)
            found.push_back(ending);
    }
    return found;
}

} // namespace

TEST_P(EndingTest, Headless)
{
    // Headless, with no extra settings, and standard error must hold only what the row expects.
    runEnding({}, true);
}

// One test per row of the table.
INSTANTIATE_TEST_SUITE_P(Run, EndingTest, ::testing::ValuesIn(endings()), nameOf);

class StartUpUnderQtTest : public EndingTest {};

// Standard error is not required to be empty under Qt.
TEST_P(StartUpUnderQtTest, Offscreen)
{
    // The script, empty as it is, dismisses the alert: nobody is there to.
    runEnding({"PLATFORM_UI=qt", "QT_QPA_PLATFORM=offscreen"}, false);
}

// The rows marked startUp, again under Qt's offscreen platform.
INSTANTIATE_TEST_SUITE_P(Run, StartUpUnderQtTest, ::testing::ValuesIn(startUps()), nameOf);
