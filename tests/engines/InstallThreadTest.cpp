/*
 * Drives the installer in this process through EngineVolume::run and then checks the process-wide
 * Options, the volume's folders, the log and the event transcript. DriverFolder checks which
 * driver folder of the bundle a system version and driver type choose; InstallFailure builds one
 * failing situation per case and checks which steps still completed and that the error panel shows
 * the text; the InstallSequence tests cover the order of steps, the privileged commands and the
 * permissions. The swap case changes process-wide state through setProgressPanelMakers and two
 * globals, and InstallFailure's TearDown resets the panel makers after every case.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "EngineVolume.h"
#include "core/Transcript.h"
#include "app/Options.h"
#include "app/PanelFactory.h"
#include "install/InstallPanel.h"
#include "ui/LThread.h"

namespace fs = std::filesystem;
using treetest::Tree;

namespace {

// Names the program folder; DriverFolder puts its case's lines after this one.
const char* const kProgramIni = "ProgramFilesDir = DSL Modem\n";

// Runs the installation through the wizard: the licence panel, then Next.
void install(const EngineVolume& volume)
{
    // The exit status is dropped: each test reads the outcome from Options, the volume and the
    // transcript instead.
    volume.run({"2", "INSTALL"}, "click 1051\n");
}


// Matches ProgramFilesDir = DSL Modem in most configurations here; the cases that name another
// folder check this path only for things being absent.
std::string programFolder(const EngineVolume& volume)
{
    return volume.applications() + "/DSL Modem";
}

// Which driver folder of the bundle the system version picks, and whether the
// modem scripts come along.
struct DriverCase {
    // Used as the test name through the instantiation's name generator.
    const char* name;
    // Hex form as PLATFORM_SYSTEM_VERSION takes it; also parsed below to build the expected
    // osVersion log line.
    const char* version;
    // Configuration lines written after kProgramIni.
    std::string ini;
    // The single name expected in Options.driverFiles.
    const char* driverItem;
    // The whole expected tree of the drivers folder, relative to it.
    Tree drivers;
    // Whether the script copy is expected; when false the modem scripts folder is deleted before
    // the run.
    bool modemScripts;
    InstallState finalState;
};

// Google Test uses this overload to print a parameter by its name instead of its raw bytes.
void PrintTo(const DriverCase& c, std::ostream* out)
{
    *out << c.name;
}

// The example bundle's driver of that type, as it lies in the extensions folder.
Tree exampleDriver(const std::string& type)
{
    // Read from the source tree's example bundle, and rooted at the kext as it lies in the
    // extensions folder, so it compares directly with treeOf of that folder.
    std::string plist = std::string(DSL_SOURCE_DIR) + "/bundle/example/OSX/Drivers/" + type +
                        "/DSLModem.kext/Contents/Info.plist";
    return {{"DSLModem.kext", "/"},
            {"DSLModem.kext/Contents", "/"},
            {"DSLModem.kext/Contents/Info.plist", treetest::summary(treetest::readFile(plist))}};
}

// The Mac OS 9 Extensions folder after the installation: the example's
// extension beside the modem scripts folder, which lies inside it.
Tree os9Extensions()
{
    // Contents are kept whole here rather than summarised, and the modem scripts folder appears
    // because on Mac OS 9 it lies inside the drivers folder.
    std::string payload = std::string(DSL_SOURCE_DIR) + "/bundle/example/OS9/";
    return {{"DSL Modem Extension", treetest::readFile(payload + "Drivers/DSL Modem Extension")},
            {"Modem Scripts", "/"},
            {"Modem Scripts/DSL Modem Script", treetest::readFile(payload + "ModemScripts/DSL Modem Script")}};
}

// Both folder keys; the last case leaves the first out.
const std::string kDriverDirs = "Osx1DriverDir = Drv1\nOsx2DriverDir = Drv2\n";

// Each case writes one.kext into both Drv1 type folders and two.kext into both Drv2 ones, so only
// the chosen folder and type decide what lands. E.g. "0x1028" with WAN picks OSX/Drv2/WAN and
// installs two.kext holding "two WAN"; 0x1030 and 0x1004 fall back to the example's own driver
// folder, and the 0x0922 cases take the same extension whatever DriverType says.
const DriverCase driverCases[] = {
    {"Version1015TakesOsx1DriverDir", "0x1015", kDriverDirs + "DriverType = LAN\n", "one.kext",
     {{"one.kext", "/"}, {"one.kext/Info.plist", "one LAN"}}, false, STATE_INSTALL_REBOOT},
    {"Version1028TakesOsx2DriverDir", "0x1028", kDriverDirs + "DriverType = WAN\n", "two.kext",
     {{"two.kext", "/"}, {"two.kext/Info.plist", "two WAN"}}, true, STATE_INSTALL_REBOOT},
    {"Version1030TakesDrivers", "0x1030", kDriverDirs + "DriverType = LAN\n", "DSLModem.kext",
     exampleDriver("LAN"),
     false, STATE_INSTALL_REBOOT},
    {"Version1004TakesDrivers", "0x1004", kDriverDirs + "DriverType = WAN\n", "DSLModem.kext",
     exampleDriver("WAN"),
     true, STATE_INSTALL_REBOOT},
    {"MacOs9TakesDriversWithoutTheDriverType", "0x0922", kDriverDirs + "DriverType = LAN\n", "DSL Modem Extension",
     os9Extensions(),
     true, STATE_INSTALL_FINISH},
    {"MacOs9WithWanTakesTheSameDrivers", "0x0922", kDriverDirs + "DriverType = WAN\n", "DSL Modem Extension",
     os9Extensions(),
     true, STATE_INSTALL_FINISH},
    // ":OSX::LAN" climbs out of OSX: the driver type's folder in Contents.
    {"MissingOsx1DriverDirClimbsToTheContentsFolder", "0x1015", "Osx2DriverDir = Drv2\nDriverType = LAN\n", "climbed.kext",
     {{"climbed.kext", "/"}, {"climbed.kext/Info.plist", "climbed"}}, false, STATE_INSTALL_REBOOT},
};

class DriverFolder : public ::testing::TestWithParam<DriverCase> {};

} // namespace

TEST_P(DriverFolder, ComesFromTheSystemVersionAndTheDriverType)
{
    const DriverCase& c = GetParam();
    EngineVolume volume(c.version);
    // kProgramIni and the case's lines go into [SystemInfo] after the language and the trace
    // level.
    volume.writeInstallerIni(kProgramIni + c.ini);
    for (const char* type : {"LAN", "WAN"}) {
        volume.writeBundleFile(std::string("OSX/Drv1/") + type + "/one.kext/Info.plist", std::string("one ") + type);
        volume.writeBundleFile(std::string("OSX/Drv2/") + type + "/two.kext/Info.plist", std::string("two ") + type);
    }
    // Lies in Contents/LAN, outside OSX, for the case whose missing Osx1DriverDir climbs out of
    // it.
    volume.writeBundleFile("LAN/climbed.kext/Info.plist", "climbed");
    if (!c.modemScripts) // a lookup of the missing folder would fail the installation
        fs::remove_all(volume.modemScripts());

    install(volume);

    // Cast to int so a mismatch prints numbers instead of raw enum bytes.
    EXPECT_EQ(int(Options.state), int(c.finalState));
    EXPECT_STREQ(Options.errorText, "");
    EXPECT_EQ(treetest::treeOf(volume.drivers()), c.drivers);
    // One driver and one modem script are recorded even in the cases where the script is not
    // copied.
    ASSERT_EQ(Options.driverFiles.size(), 1u);
    EXPECT_STREQ(Options.driverFiles.front(), c.driverItem);
    ASSERT_EQ(Options.modemScriptFiles.size(), 1u);
    EXPECT_STREQ(Options.modemScriptFiles.front(), "DSL Modem Script");
    EXPECT_EQ(fs::exists(volume.modemScripts() + "/DSL Modem Script"), c.modemScripts);
    // Mac OS X installs the control program as an .app bundle, Mac OS 9 as a plain file.
    EXPECT_TRUE(fs::exists(programFolder(volume) + (volume.osx ? "/DSL Modem Control.app" : "/DSL Modem Control")));
    EXPECT_TRUE(fs::is_directory(programFolder(volume) + "/Uninstall DSL Modem.app/Contents"));
    char versionLine[64];
    // std::stoi with base 16 accepts the 0x prefix: "0x1028" gives 4136, printed back as "0x1028",
    // while "0x0922" loses its leading zero and prints as "0x922".
    std::snprintf(versionLine, sizeof versionLine, "InstallPanel->osVersion = 0x%x", std::stoi(c.version, nullptr, 16));
    EXPECT_TRUE(containsInOrder(volume.logLines(), {versionLine, "InstallPanel->Installation complete"}));
}

INSTANTIATE_TEST_SUITE_P(Install, DriverFolder, ::testing::ValuesIn(driverCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Both generations point at the example bundle's Drivers folder; each case adds its own
// DriverType.
const std::string kBaseIni = "ProgramFilesDir = DSL Modem\nOsx1DriverDir = Drivers\nOsx2DriverDir = Drivers\n";

// Replaces the program folder by a file once the whole payload is in it. The
// copy yields only as it starts a file or has made a folder, and the payload
// has no empty folder, so every item is there only at the install thread's
// own yield after the copy.
class ProgramFolderSwapper : public LThread {
public:
    // Both paths come from the globals below when the panel maker runs.
    ProgramFolderSwapper(fs::path payload, fs::path folder) : payload(std::move(payload)), folder(std::move(folder)) {}

protected:
    // Polls up to 5000 times with Sleep(1) between, then swaps anyway, so a copy that never
    // completes still ends the thread. The swap leaves a plain file at the program folder's path,
    // which the installer's next lookup of that folder meets.
    void* Run() override
    {
        for (int i = 0; i < 5000 && !payloadIsCopied(); ++i)
            Sleep(1);
        fs::remove_all(folder);
        treetest::writeFile(folder, "not a folder");
        return nullptr;
    }

private:
    // Every payload entry, file or folder, must exist at the same relative path under the program
    // folder; only existence is tested, not size.
    bool payloadIsCopied() const
    {
        for (const auto& entry : fs::recursive_directory_iterator(payload))
            if (!fs::exists(folder / fs::relative(entry.path(), payload)))
                return false;
        return true;
    }

    fs::path payload;
    fs::path folder;
};

// Set by the swap case's prepare before the run and read when the panel is made; they keep their
// values after the case.
std::string swappedPayload;
std::string swappedFolder;

// Installed through setProgressPanelMakers: makes the real install panel and starts a swapper
// thread next to it; Resume starts the thread.
CPanel* makeInstallPanelWithSwapper(CMainWnd& wnd)
{
    CPanel* panel = new CInstallPanel(wnd);
    (new ProgramFolderSwapper(swappedPayload, swappedFolder))->Resume();
    return panel;
}

struct FailureCase {
    const char* name;
    // Used as the whole configuration, without kProgramIni.
    std::string ini;
    std::function<bool(const EngineVolume&)> prepare; // true when the situation is made
    // Expected in Options.errorText and in the error panel's text event.
    const char* errorText;
    // The next three say which items exist afterwards: the control program bundle, the driver's
    // Info.plist, and a modem script other than a leftover "already there" file.
    bool programInstalled;
    bool driversInstalled;
    bool modemScriptsInstalled;
    bool complete; // the sequence went on to its end
    unsigned long applicationsVolumeBytes = 0; // a small volume of its own, if not 0
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

// remove_all returns how many entries it removed, so prepare gives false when the folder was
// already absent and the case stops at its ASSERT_TRUE.
std::function<bool(const EngineVolume&)> removing(std::string (EngineVolume::*folder)() const)
{
    return [folder](const EngineVolume& volume) { return fs::remove_all((volume.*folder)()) > 0; };
}

// Leaves a file reading "already there" in the folder and always succeeds; that content lets the
// modem script check tell a leftover from an installed copy.
std::function<bool(const EngineVolume&)> writing(std::string (EngineVolume::*folder)() const, std::string name)
{
    return [folder, name](const EngineVolume& volume) {
        treetest::writeFile((volume.*folder)() + "/" + name, "already there");
        return true;
    };
}

// The cases span the sequence: the two invalid program folder names and the lower-case driver type
// fail before anything is copied, the lower-case one only after the earlier installation's Earlier
// file is gone; a missing or blocked folder fails its own step and the ones after; the uninstaller
// configuration and the modem script copy fail without ending the sequence, so it still logs
// completion.
const FailureCase failureCases[] = {
    {"AProgramFolderThatIsNoPlainNameStopsBeforeAnythingIsCopied",
     "ProgramFilesDir = :Utilities:DSL Modem\nDriverType = WAN\nOsx2DriverDir = Drivers\n",
     [](const EngineVolume&) { return true; }, "Invalid ProgramFilesDir \":Utilities:DSL Modem\" in ini file", false,
     false, false, false},
    {"ADriverTypeInLowerCaseStopsAfterTheEarlierInstallationIsGone", kBaseIni + "DriverType = lan\n",
     writing(&EngineVolume::applications, "DSL Modem/Earlier"), "Invalid driver type", false, false, false, false},
    {"AnEmptyProgramFolderNameStops", "ProgramFilesDir =\nDriverType = WAN\nOsx2DriverDir = Drivers\n",
     [](const EngineVolume&) { return true; }, "ProgramFilesDir not found in ini file", false, false, false, false},
    {"AMissingApplicationsFolderStops", kBaseIni + "DriverType = WAN\n", removing(&EngineVolume::applications),
     "Can't find destination folder (-43)", false, false, false, false},
    {"AProgramFolderThatIsAFileStopsThePayloadCopy", kBaseIni + "DriverType = WAN\n",
     writing(&EngineVolume::applications, "DSL Modem"), "Can't copy directory (-48)", false, false, false, false},
    {"AProgramFolderGoneAfterTheCopyStops", kBaseIni + "DriverType = WAN\n",
     [](const EngineVolume& volume) {
         // The default volume is 10.2.8, so this picks the OSX payload; the OS9 branch is kept for
         // other generations.
         swappedPayload = volume.contents() + (volume.osx ? "/OSX/Apps" : "/OS9/Apps");
         swappedFolder = programFolder(volume);
         // Takes effect for this case's run only: TearDown resets the makers.
         setProgressPanelMakers(&makeInstallPanelWithSwapper, nullptr);
         return true;
     },
     "Can't obtain destination apps directory (0)", false, false, false, false},
    {"AnUninstallerConfigurationThatDoesNotFitFailsAndTheInstallationGoesOn", kBaseIni + "DriverType = WAN\n",
     [](const EngineVolume& volume) {
         // 256 KiB of padding cannot fit on the case's 64 KiB applications volume, so the
         // uninstaller copy fails while the program, drivers and modem scripts still install and
         // the sequence reaches its end.
         volume.writeBundleFile("InstallerFiles/padding", std::string(256 * 1024, 'x'));
         return true;
     },
     "Can't copy directory (-34)", true, true, true, true, 64 * 1024},
    {"AMissingKernelExtensionsFolderStops", kBaseIni + "DriverType = WAN\n", removing(&EngineVolume::drivers),
     "Can't find destination folder (-43)", true, false, false, false},
    {"AMissingModemScriptsFolderStops", kBaseIni + "DriverType = WAN\n", removing(&EngineVolume::modemScripts),
     "Can't find destination folder (-43)", true, true, false, false},
    {"AFailedModemScriptCopyGoesOn", kBaseIni + "DriverType = WAN\n",
     writing(&EngineVolume::modemScripts, "DSL Modem Script"), "Can't copy directory (-48)", true, true, false, true},
};

class InstallFailure : public ::testing::TestWithParam<FailureCase> {
protected:
    // Clears any maker a case installed so the swapper does not start in the tests that follow.
    void TearDown() override { setProgressPanelMakers(nullptr, nullptr); }
};

} // namespace

TEST_P(InstallFailure, EndsInTheErrorPanelWithItsText)
{
    const FailureCase& c = GetParam();
    EngineVolume volume;
    volume.writeInstallerIni(c.ini);
    // Declared after volume so it is destroyed first, as FullDisk requires.
    std::unique_ptr<FullDisk> smallApplications;
    if (c.applicationsVolumeBytes) {
        smallApplications = std::make_unique<FullDisk>(volume.applications(), c.applicationsVolumeBytes);
        if (!smallApplications->mounted)
            GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    }
    // Runs after the mount, so whatever prepare writes lands on the small volume.
    ASSERT_TRUE(c.prepare(volume));

    install(volume);

    EXPECT_EQ(int(Options.state), int(STATE_INSTALL_ERROR));
    EXPECT_STREQ(Options.errorText, c.errorText);
    EXPECT_EQ(fs::is_directory(programFolder(volume) + "/DSL Modem Control.app"), c.programInstalled);
    // An Earlier file is written only by the lower-case driver type case; for the others this
    // holds trivially.
    EXPECT_FALSE(fs::exists(programFolder(volume) + "/Earlier"));
    EXPECT_EQ(fs::exists(volume.drivers() + "/DSLModem.kext/Contents/Info.plist"), c.driversInstalled);
    EXPECT_EQ(fs::exists(volume.modemScripts() + "/DSL Modem Script") &&
                  treetest::readFile(volume.modemScripts() + "/DSL Modem Script") != "already there",
              c.modemScriptsInstalled);
    EXPECT_EQ(countOf(volume.logLines(), "InstallPanel->Installation complete"), c.complete ? 1 : 0);
    // The same event order in every case: page 3, both buttons disabled, 1051 enabled again, then
    // page 5 showing the quoted error text.
    EXPECT_TRUE(containsInOrder(volume.events(), {"page 3", "disable 1050", "disable 1051", "enable 1051", "page 5",
                                                  "text 1007 " + platform::Transcript::quote(c.errorText)}));
}

INSTANTIATE_TEST_SUITE_P(Install, InstallFailure, ::testing::ValuesIn(failureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InstallSequence, WhatTheRemovalOfAnEarlierInstallationCannotDoIsLoggedAndDoesNotFailTheInstallation)
{
    EngineVolume volume;
    // The modem scripts folder is deleted, so the removal of Old cannot find its folder; as in the
    // LAN driver cases above, the copy still ends without failure.
    volume.writeInstallerIni(kBaseIni + "DriverType = LAN\nRemoveModemScriptsOsx = Old\n");
    fs::remove_all(volume.modemScripts());

    install(volume);

    EXPECT_EQ(int(Options.state), int(STATE_INSTALL_REBOOT));
    EXPECT_FALSE(Options.failed);
    EXPECT_STREQ(Options.errorText, "");
    EXPECT_TRUE(containsInOrder(volume.logLines(), {"Install->Removing modem scripts",
                                                    "Install->Can't find destination folder \xC4mod",
                                                    "InstallPanel->Installation complete"}));
}

TEST(InstallSequence, AFailedDriverCopyStillSetsPermissionsTouchesTheFolderAndCopiesTheModemScripts)
{
    EngineVolume volume;
    volume.writeInstallerIni(kBaseIni + "DriverType = WAN\n");
    // A plain file takes the driver bundle's place, so the driver copy fails.
    treetest::writeFile(volume.drivers() + "/DSLModem.kext", "a file in the way");

    install(volume);

    EXPECT_EQ(int(Options.state), int(STATE_INSTALL_ERROR));
    EXPECT_STREQ(Options.errorText, "Can't copy directory (-48)");
    std::string driver = volume.drivers() + "/DSLModem.kext";
    // The permissions, owner and touch commands still run for the driver after its copy fails,
    // before the error page.
    EXPECT_TRUE(containsInOrder(
        volume.events(), {"exec \"/bin/chmod\" \"-R\" \"755\" \"" + driver + "\"",
                          "exec \"/usr/sbin/chown\" \"-R\" \"root:wheel\" \"" + driver + "\"",
                          "exec \"/usr/bin/touch\" \"" + volume.drivers() + "\"", "page 5"}));
    EXPECT_TRUE(fs::exists(volume.modemScripts() + "/DSL Modem Script"));
    EXPECT_EQ(countOf(volume.logLines(), "InstallPanel->Installation complete"), 1);
}

// The right refused to every privileged command: each step that could not
// run fails the installation, which still goes through its other steps.
TEST(InstallSequence, PrivilegedCommandsThatCouldNotRunFailTheInstallationAndTheSequenceGoesOn)
{
    EngineVolume volume;
    volume.writeInstallerIni(kBaseIni + "DriverType = WAN\n");
    // Read by the emulated platform: every request for the administrator right is refused.
    volume.env.set("PLATFORM_AUTH", "deny");

    install(volume);

    EXPECT_EQ(int(Options.state), int(STATE_INSTALL_ERROR));
    EXPECT_STREQ(Options.errorText, "Can't touch drivers folder") << "the last failure is the one shown";
    EXPECT_EQ(countOf(volume.events(), "auth-denied"), 3) << "the uninstaller, the driver and the touch";
    EXPECT_TRUE(fs::exists(volume.modemScripts() + "/DSL Modem Script"));
    EXPECT_EQ(countOf(volume.logLines(), "InstallPanel->Installation complete"), 1);
}

TEST(InstallSequence, TheProgramFolderIsClosedToOtherUsersBeforeTheUninstallerInItCanBeStartedWithRights)
{
    EngineVolume volume;
    volume.writeInstallerIni(kBaseIni + "DriverType = LAN\n");

    install(volume);

    EXPECT_EQ(int(Options.state), int(STATE_INSTALL_REBOOT));
    std::vector<std::string> events = volume.events();
    // The program folder gets mode 755 once and is never opened to 777.
    EXPECT_EQ(countOf(events, "exec \"/bin/chmod\" \"-R\" \"755\" \"" + programFolder(volume) + "\""), 1);
    EXPECT_EQ(countOf(events, "exec \"/bin/chmod\" \"-R\" \"777\" \"" + programFolder(volume) + "\""), 0);
    EXPECT_TRUE(containsInOrder(volume.logLines(), {"InstallPanel->Installing uninstaller",
                                                    "InstallPanel->Setting uninstall permissions"}));
    // chmod -R really ran: the files that the copy made with mode 644 now have 755.
    std::string plist = programFolder(volume) + "/Uninstall DSL Modem.app/Contents/Info.plist";
    // Polled with eventually, since the mode change need not be visible yet when run returns.
    EXPECT_TRUE(eventually([&] {
        struct stat status {};
        return ::stat(plist.c_str(), &status) == 0 && (status.st_mode & 0777) == 0755;
    }));
    // The program folder itself ends with 755 as well, not only its contents.
    struct stat folder {};
    ASSERT_EQ(::stat(programFolder(volume).c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0755u);
}

TEST(InstallSequence, AnEarlierInstallationOnMacOs9AsksToUnplugTheModemFirst)
{
    struct Case {
        const char* version;
        bool earlier;
        bool asked;
    } cases[] = {{"9.2.2", true, true}, {"9.2.2", false, false}, {"10.2.8", true, false}};
    for (const Case& c : cases) {
        EngineVolume volume(c.version);
        volume.writeInstallerIni(kBaseIni + "DriverType = LAN\n");
        // An uninstaller bundle in the program folder is what marks an earlier installation.
        if (c.earlier)
            treetest::writeFile(programFolder(volume) + "/Uninstall DSL Modem.app/Contents/PkgInfo", "earlier");

        install(volume);

        std::vector<std::string> unplug = {"alert \"Please unplug the DSL modem now, then click OK.\""};
        std::vector<std::string> alerts;
        for (const std::string& event : volume.events()) {
            if (event.rfind("alert ", 0) == 0)
                alerts.push_back(event);
        }
        EXPECT_EQ(alerts, c.asked ? unplug : std::vector<std::string>{}) << c.version << " " << c.earlier;
        EXPECT_EQ(int(Options.state), int(volume.osx ? STATE_INSTALL_REBOOT : STATE_INSTALL_FINISH)) << c.version;
        // Checked in every case: the installed PkgInfo always replaces the earlier one.
        EXPECT_EQ(treetest::readFile(programFolder(volume) + "/Uninstall DSL Modem.app/Contents/PkgInfo"), "APPL????")
            << "the earlier installation was replaced";
    }
}
