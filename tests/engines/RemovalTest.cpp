/*
 * Calls uninstall() and isDriverInstalled() in this process on emulated volumes and checks what
 * each removal list of Installer.ini deletes, passes over or skips. A Removal case builds a tree,
 * locks items with HSetFLock, deletes whole system folders, and then takes the expected tree from
 * the volume as built minus each gone item and everything below it. Options.failed and
 * Options.errorText are process-wide, so every test that checks them resets them before calling
 * uninstall. The RemovalSteps tests cover a folder with a file system mounted on it, empty lists,
 * quitting the control panel and the check for an earlier installation.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "EngineVolume.h"
#include "app/Options.h"
#include "remove/Uninstall.h"
#include "tests/support/VolumeProcess.h"

namespace fs = std::filesystem;
using treetest::Tree;

namespace {

// Items are paths relative to the volume root.
struct RemovalCase {
    const char* name;
    // Sets the system generation, which decides which lists and folders count.
    const char* version;
    std::string ini;
    // Built below the volume root; "/" marks a folder.
    Tree before;
    // Locked after the tree is built.
    std::vector<std::string> locked;
    // Removed with everything below them after locking.
    std::vector<std::string> missingFolders;
    std::vector<std::string> gone; // each with everything below it
    const char* errorText;         // "" when the removal did not fail
    // Log lines that must appear in this order; others may lie between.
    std::vector<std::string> logInOrder;
};

const std::string osxApps = "Applications/";
const std::string osxKext = "System/Library/Extensions/";
const std::string osxScripts = "Library/Modem Scripts/";
const std::string os9Extensions = "System Folder/Extensions/";
// On Mac OS 9 the modem scripts folder lies inside Extensions.
const std::string os9Scripts = "System Folder/Extensions/Modem Scripts/";

// Entries are not trimmed: " Script B" misses the file "Script B" while " Script C" takes the file
// with a leading space, and empty or missing entries pass silently. On Mac OS X the locked
// Info.plist goes with its whole kext; on Mac OS 9 a locked file or a folder with contents is
// passed over and logged while an empty folder goes. Lists of the other generation are ignored, a
// plain file where a folder tree is listed stays, and a missing system folder fails each of its
// entries while later lists still run.
const RemovalCase removalCases[] = {
    {"OnMacOsXListedItemsGoAsWholeTrees",
     "10.2.8",
     "ProgramFilesDir = DSL Modem\nRemoveDriversOsx = DSLModem.kext,,Missing.kext,\n"
     "RemoveModemScriptsOsx = Script A,, Script B, Script C,\nRemoveDriversOs9 = Keep.kext\n"
     "RemovePreferencesOs9 = DSL Prefs\n",
     {{osxApps + "DSL Modem/Uninstall DSL Modem.app/Contents/PkgInfo", "x"},
      {osxApps + "Other App", "keep"},
      {osxKext + "DSLModem.kext/Contents/Info.plist", "locked"},
      {osxKext + "Keep.kext/Contents/Info.plist", "keep"},
      {osxScripts + "Script A", "a"},
      {osxScripts + "Script B", "not named: the entry is \" Script B\""},
      {osxScripts + " Script C", "c"},
      {"Library/Preferences/DSL Prefs", "keep: no preferences list on Mac OS X"}},
     {osxKext + "DSLModem.kext/Contents/Info.plist"},
     {},
     {osxApps + "DSL Modem", osxKext + "DSLModem.kext", osxScripts + "Script A", osxScripts + " Script C"},
     "",
     {"Install->Removing apps dir", "Install->Removing drivers", "Install->Removing modem scripts"}},
    {"OnMacOs9ListsDeleteFilesAndEmptyFoldersOnlyAndPassOverTheRest",
     "9.2.2",
     "ProgramFilesDir = DSL Modem\nRemoveDriversOs9 = DSL Ext,Locked Ext,Full Folder,Empty Folder\n"
     "RemoveModemScriptsOs9 = DSL Modem Script\nRemovePreferencesOs9 = DSL Prefs\nRemoveCplOs9 = DSL Control\n"
     "RemoveDriversOsx = Keep Ext\n",
     {{osxApps + "DSL Modem/DSL Modem Control", "x"},
      {os9Extensions + "DSL Ext", "x"},
      {os9Extensions + "Locked Ext", "x"},
      {os9Extensions + "Full Folder/inside", "x"},
      {os9Extensions + "Empty Folder", "/"},
      {os9Extensions + "Keep Ext", "x"},
      {os9Scripts + "DSL Modem Script", "x"},
      {"System Folder/Preferences/DSL Prefs", "x"},
      {"System Folder/System Control Panels/DSL Control", "x"},
      {"System Folder/Control Panels/DSL Control", "keep: system 9 uses the system control panels"}},
     {os9Extensions + "Locked Ext"},
     {},
     {osxApps + "DSL Modem", os9Extensions + "DSL Ext", os9Extensions + "Empty Folder",
      os9Scripts + "DSL Modem Script", "System Folder/Preferences/DSL Prefs",
      "System Folder/System Control Panels/DSL Control"},
     "",
     {"Install->Removing apps dir", "Install->Removing drivers", "Install->Passing over Locked Ext (-45)",
      "Install->Passing over Full Folder (-47)", "Install->Removing modem scripts", "Install->Removing preferences",
      "Install->Removing cpls"}},
    {"APlainFileWhereAFolderTreeIsDeletedStays",
     "10.2.8",
     "ProgramFilesDir = DSL Modem\nRemoveDriversOsx = DSLModem.kext,Gone.kext\n",
     {{osxApps + "DSL Modem", "a file, not the program folder"},
      {osxKext + "DSLModem.kext", "a file where the driver bundle was"},
      {osxKext + "Gone.kext/Contents/Info.plist", "x"}},
     {},
     {},
     {osxKext + "Gone.kext"},
     "",
     {"Install->Removing apps dir", "Install->Passing over DSL Modem (-120)", "Install->Removing drivers",
      "Install->Passing over DSLModem.kext (-120)"}},
    {"BeforeSystem9ControlPanelsAreInTheControlPanelsFolder",
     "0x0860",
     "RemoveCplOs9 = DSL Control\n",
     {{"System Folder/System Control Panels/DSL Control", "keep"}, {"System Folder/Control Panels/DSL Control", "x"}},
     {},
     {},
     {"System Folder/Control Panels/DSL Control"},
     "",
     {}},
    {"AMissingSystemFolderSkipsEachOfItsEntriesAndTheRestGoesOn",
     "10.2.8",
     "RemoveDriversOsx = A.kext,B.kext\nRemoveModemScriptsOsx = Script A\n",
     {{osxScripts + "Script A", "a"}},
     {},
     {"System/Library/Extensions"},
     {osxScripts + "Script A"},
     "Can't find destination folder (-43)",
     {"Install->Removing drivers", "Install->Can't find destination folder kext",
      "Install->Can't find destination folder kext", "Install->Removing modem scripts"}},
    {"EntriesThatAreNotPlainNamesAreSkipped",
     "10.2.8",
     "ProgramFilesDir = ::Library\nRemoveDriversOsx = ::Extensions,..,.,DSLModem.kext:Contents\n"
     "RemoveModemScriptsOsx = ::Preferences:Important,Script A\n",
     {{osxKext + "DSLModem.kext/Contents/Info.plist", "keep"},
      {"Library/Preferences/Important", "keep"},
      {osxScripts + "Script A", "a"}},
     {},
     {},
     {osxScripts + "Script A"},
     "",
     {"Install->Skipping ::Library: not a name inside its folder",
      "Install->Skipping ::Extensions: not a name inside its folder",
      "Install->Skipping ..: not a name inside its folder", "Install->Skipping .: not a name inside its folder",
      "Install->Skipping DSLModem.kext:Contents: not a name inside its folder",
      "Install->Skipping ::Preferences:Important: not a name inside its folder"}},
};

// Lets Google Test print a parameter by its name.
void PrintTo(const RemovalCase& c, std::ostream* out)
{
    *out << c.name;
}

// The log file is left out so comparisons see only listed items.
Tree volumeTree(const EngineVolume& volume)
{
    Tree tree = treetest::treeOf(volume.volume());
    tree.erase("DSL Installer Log File");
    return tree;
}

// Erases root itself and keys that start with root plus "/", so "Applications/DSL Modem" takes
// "Applications/DSL Modem/x" but not "Applications/DSL Modem2".
void eraseBelow(Tree& tree, const std::string& root)
{
    for (auto it = tree.begin(); it != tree.end();) {
        if (it->first == root || it->first.rfind(root + "/", 0) == 0)
            it = tree.erase(it);
        else
            ++it;
    }
}

void lock(const std::string& path)
{
    // HSetFLock takes the parent folder's volume reference and directory ID with a Pascal-string
    // file name; an ASSERT in this helper returns from the helper only, so the test goes on.
    treetest::Location folder = treetest::locate(fs::path(path).parent_path());
    ASSERT_EQ(HSetFLock(folder.vRefNum, folder.dirID, treetest::Pascal(fs::path(path).filename())), noErr) << path;
}

class Removal : public ::testing::TestWithParam<RemovalCase> {};

} // namespace

TEST_P(Removal, RemovesExactlyTheListedItems)
{
    const RemovalCase& c = GetParam();
    EngineVolume volume(c.version);
    volume.writeInstallerIni(c.ini);
    treetest::makeTree(volume.volume(), c.before);
    for (const std::string& path : c.locked)
        lock(volume.volume() + "/" + path);
    for (const std::string& folder : c.missingFolders)
        fs::remove_all(volume.volume() + "/" + folder);
    // Taken after the setup, so the generation's default folders and the deliberately missing ones
    // are part of the expectation.
    Tree expected = volumeTree(volume);
    for (const std::string& gone : c.gone) {
        // A gone item absent from the built tree points to a wrong case, not to a removal, so the
        // case stops here.
        ASSERT_TRUE(expected.count(gone)) << gone;
        eraseBelow(expected, gone);
    }
    // Both are process-wide and keep values from earlier tests.
    Options.failed = false;
    Options.errorText = "";

    uninstall();

    EXPECT_EQ(volumeTree(volume), expected);
    // Failure is expected exactly when the case gives a non-empty error text.
    EXPECT_EQ(Options.failed, *c.errorText != '\0');
    EXPECT_STREQ(Options.errorText, c.errorText);
    EXPECT_TRUE(containsInOrder(volume.logLines(), c.logInOrder));
}

INSTANTIATE_TEST_SUITE_P(Lists, Removal, ::testing::ValuesIn(removalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// HDelete takes an empty folder; one that stays because a file system is
// mounted on it is no item that the list's way of deleting leaves by design.
TEST(RemovalSteps, AnEmptyFolderThatStaysForAnotherReasonFailsTheRemoval)
{
    EngineVolume volume("10.2.8");
    volume.writeInstallerIni("RemoveModemScriptsOsx = Mounted,Script A\n");
    treetest::makeTree(volume.volume(), {{osxScripts + "Script A", "a"}});
    // A tmpfs mounted on the empty Mounted folder keeps it in place.
    FullDisk mounted(volume.modemScripts() + "/Mounted", 64 * 1024);
    if (!mounted.mounted)
        GTEST_SKIP() << "mounting needs root";
    Options.failed = false;
    Options.errorText = "";

    uninstall();

    EXPECT_TRUE(fs::exists(volume.modemScripts() + "/Mounted"));
    EXPECT_FALSE(fs::exists(volume.modemScripts() + "/Script A")) << "the rest of the list still goes";
    EXPECT_TRUE(Options.failed);
    EXPECT_STREQ(Options.errorText, "Can't remove Mounted (-47)");
}

// Without any list the apps folder and the driver stay, so nothing is removed without being named
// in a list.
TEST(RemovalSteps, WithoutListsEachStepOnlyWritesItsTraceLine)
{
    EngineVolume volume("10.2.8");
    volume.writeInstallerIni("");
    treetest::makeTree(volume.volume(), {{"Applications/DSL Modem/x", "x"}, {osxKext + "DSLModem.kext", "x"}});
    Tree before = volumeTree(volume);
    Options.failed = false;

    uninstall();

    EXPECT_EQ(volumeTree(volume), before);
    EXPECT_FALSE(Options.failed);
    EXPECT_EQ(volume.logLines(), (std::vector<std::string>{"Install->Removing apps dir", "Install->Removing drivers",
                                                            "Install->Removing modem scripts"}));
}

TEST(RemovalSteps, TheControlPanelOfTheSystemGenerationIsAskedToQuitBeforeItsFolderGoes)
{
    struct Case {
        const char* version;
        const char* key;
    } cases[] = {{"10.2.8", "OsxCplName"}, {"9.2.2", "Os9CplName"}};
    for (const Case& c : cases) {
        EngineVolume volume(c.version);
        // The generation's own key names the running control panel and the other key names
        // "Other", so only the right key may lead to a quit.
        volume.writeInstallerIni(std::string("ProgramFilesDir = DSL Modem\nOsxCplName = ") +
                                 (volume.osx ? "DSL Modem Control" : "Other") + "\nOs9CplName = " +
                                 (volume.osx ? "Other" : "DSL Modem Control") + "\n");
        // Both processes start before uninstall; only the named one must get SIGTERM.
        VolumeProcess control(volume.applications() + "/DSL Modem", "DSL Modem Control");
        VolumeProcess other(volume.applications(), "Other");

        uninstall();

        EXPECT_EQ(control.endingSignal(), SIGTERM) << c.version;
        EXPECT_TRUE(other.isRunning()) << c.version;
        EXPECT_EQ(countOf(volume.events(), "appleevent aevt quit \"DSL Modem Control\""), 1) << c.version;
        EXPECT_TRUE(containsInOrder(volume.logLines(),
                                    {"Install->Looking for window DSL Modem Control", "Install->Found window DSL Modem Control",
                                     "Install->Closed window DSL Modem Control", "Install->Removing apps dir"}))
            << c.version;
        EXPECT_FALSE(fs::exists(volume.applications() + "/DSL Modem")) << c.version;
    }
}

// Only an uninstaller bundle below the configured program folder counts; a folder name that climbs
// with a leading colon does not.
TEST(RemovalSteps, AnEarlierInstallationIsKnownByItsUninstallerBundle)
{
    struct Case {
        const char* what;
        std::string ini;
        std::string item;
        bool installed;
    } cases[] = {
        {"bundle present", "ProgramFilesDir = DSL Modem\n", "DSL Modem/Uninstall DSL Modem.app/Contents", true},
        {"bundle absent", "ProgramFilesDir = DSL Modem\n", "DSL Modem/DSL Modem Control", false},
        {"program folder missing", "ProgramFilesDir = Other\n", "DSL Modem/Uninstall DSL Modem.app/Contents", false},
        {"no program folder configured", "", "Uninstall DSL Modem.app/Contents", false},
        {"a program folder that climbs", "ProgramFilesDir = :DSL Modem\n",
         "../DSL Modem/Uninstall DSL Modem.app/Contents", false},
    };
    for (const Case& c : cases) {
        EngineVolume volume("9.2.2");
        volume.writeInstallerIni(c.ini);
        fs::create_directories(volume.applications() + "/" + c.item);
        EXPECT_EQ(isDriverInstalled(), c.installed) << c.what;
    }

    // Without the applications folder the check gives false, and the failed folder lookup sets
    // Options.failed.
    EngineVolume volume("9.2.2");
    fs::remove_all(volume.applications());
    Options.failed = false;
    EXPECT_FALSE(isDriverInstalled());
    EXPECT_TRUE(Options.failed) << "the missing applications folder is reported through the folder lookup";
}

TEST(RemovalSteps, AControlPanelNameLongerThanAProcessNameCanHaveNeverMatches)
{
    EngineVolume volume("10.2.8");
    std::string longName = "DSL Modem Control Panel Application"; // 35 bytes, a process name has at most 31
    volume.writeInstallerIni("OsxCplName = " + longName + "\n");
    VolumeProcess control(volume.applications(), longName);

    uninstall();

    EXPECT_TRUE(control.isRunning());
    // No quit event is sent at all, since the lookup finds no process of that name.
    EXPECT_EQ(volume.events(), std::vector<std::string>{});
    EXPECT_EQ(countOf(volume.logLines(), "Install->Looking for window " + longName), 1);
    EXPECT_EQ(countOf(volume.logLines(), "Install->Found window " + longName), 0);
}
