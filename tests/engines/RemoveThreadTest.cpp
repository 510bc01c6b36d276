/*
 * Runs the installer engine's removal step on a simulated Mac OS X or Mac OS 9 volume and checks
 * the end state, the deleted program folder and driver, and the wizard events recorded. The
 * parameterized test runs one case per removeCases row and checks that the listed events appear in
 * order. It also checks that the unplug alert comes only on Mac OS 9 and that 1050 is not enabled
 * again before 1051 is. The second test checks that the progress values on item 1029 step through
 * every tenth.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "EngineVolume.h"
#include "app/Options.h"

namespace fs = std::filesystem;

namespace {

// One removal scenario: the version the volume simulates, whether the drivers folder is deleted
// before the run, the state Options must end in, and events that containsInOrder must find in the
// recorded events.
struct RemoveCase {
    const char* version;
    bool kextFolderMissing;
    InstallState finalState;
    std::vector<std::string> events;
};

// Lets gtest name each parameter in its output by version, noting the deleted extensions folder,
// instead of printing the struct's raw bytes.
void PrintTo(const RemoveCase& c, std::ostream* out)
{
    *out << c.version << (c.kextFolderMissing ? " without extensions folder" : "");
}

// The events of the removal panel shared by the cases; the error case lists only some of them, so
// it asks for a subsequence of this start.
const std::string kProgress[] = {"page 7", "text 1003 \"Removing\"",
                                 "text 1020 \"The DSL modem software is being removed. Please wait.\"",
                                 "disable 1050", "disable 1051"};
const std::string kUnplug = "alert \"Please unplug the DSL modem now, then click OK.\"";

// The third case deletes the drivers folder, so it ends in STATE_REMOVE_ERROR on page 9 with the
// -43 message, while the first two end on page 8 in STATE_REMOVE_REBOOT.
const RemoveCase removeCases[] = {
    {"10.2.8", false, STATE_REMOVE_REBOOT,
     {kProgress[0], kProgress[1], kProgress[2], kProgress[3], kProgress[4], "enable 1051", "page 8"}},
    {"9.2.2", false, STATE_REMOVE_REBOOT,
     {kProgress[0], kProgress[1], kProgress[2], kProgress[3], kProgress[4], kUnplug, "enable 1051", "page 8"}},
    {"10.2.8", true, STATE_REMOVE_ERROR,
     {kProgress[0], kProgress[2], kProgress[4], "enable 1051", "page 9", "text 1007 \"Can't find destination folder (-43)\""}},
};

class RemoveThread : public ::testing::TestWithParam<RemoveCase> {};

} // namespace

TEST_P(RemoveThread, RemovesThenMovesTheWizardOn)
{
    const RemoveCase& c = GetParam();
    EngineVolume volume(c.version);
    volume.writeInstallerIni("ProgramFilesDir = DSL Modem\nRemoveDriversOsx = DSLModem.kext\n"
                             "RemoveDriversOs9 = DSL Modem Extension\n");
    treetest::writeFile(volume.applications() + "/DSL Modem/Uninstall DSL Modem.app/Contents/PkgInfo", "x");
    // On Mac OS X the driver is a file inside the DSLModem.kext bundle, on Mac OS 9 the single
    // file named by RemoveDriversOs9; both names match the ini just written.
    std::string driver = volume.drivers() + (volume.osx ? "/DSLModem.kext/Contents/Info.plist" : "/DSL Modem Extension");
    treetest::writeFile(driver, "x");
    // Deleting the whole drivers folder also deletes the driver file, so the later check that the
    // driver is gone holds in the error case as well.
    if (c.kextFolderMissing)
        fs::remove_all(volume.drivers());

    volume.run({"9", "REMOVE"});

    EXPECT_EQ(int(Options.state), int(c.finalState));
    EXPECT_FALSE(fs::exists(volume.applications() + "/DSL Modem"));
    EXPECT_FALSE(fs::exists(driver));
    std::vector<std::string> events = volume.events();
    EXPECT_TRUE(containsInOrder(events, c.events)) << ::testing::PrintToString(events);
    // Counts the unplug alert: exactly once on Mac OS 9, never on Mac OS X, which containsInOrder
    // alone would not prove.
    EXPECT_EQ(countOf(events, kUnplug), volume.osx ? 0 : 1);
    // If "disable 1050" never occurs both finds return end, the range is empty and the check
    // passes; otherwise no "enable 1050" may lie between it and the next "enable 1051".
    auto disabled = std::find(events.begin(), events.end(), "disable 1050");
    auto nextPanel = std::find(disabled, events.end(), "enable 1051");
    EXPECT_EQ(std::find(disabled, nextPanel, "enable 1050"), nextPanel) << "Cancel was enabled while removing";
}

INSTANTIATE_TEST_SUITE_P(Remove, RemoveThread, ::testing::ValuesIn(removeCases));

TEST(RemoveThread, ItsProgressBarCountsEveryItemItDeletesUpToTheEnd)
{
    EngineVolume volume("10.2.8");
    volume.writeInstallerIni("ProgramFilesDir = DSL Modem\nRemoveDriversOsx = DSLModem.kext\n");
    // 1000 files in ten folders of 100 each, so file 250 becomes Folder2/File250.
    for (int file = 0; file < 1000; ++file)
        treetest::writeFile(volume.applications() + "/DSL Modem/Folder" + std::to_string(file / 100) + "/File" +
                                std::to_string(file),
                            "x");
    treetest::writeFile(volume.drivers() + "/DSLModem.kext/Contents/Info.plist", "x");

    volume.run({"9", "REMOVE"});

    std::vector<std::string> progress;
    for (const std::string& event : volume.events()) {
        // Keeps events starting with "value 1029 " and drops those 11 characters, so "value 1029
        // 40" gives "40".
        if (event.rfind("value 1029 ", 0) == 0)
            progress.push_back(event.substr(11));
    }
    // Counted before the removal and met item by item: every tenth is
    // reached in turn, the last one when the removal is over.
    std::vector<std::string> tenths = {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"};
    // Exact equality also means no tenth is repeated or skipped.
    EXPECT_EQ(progress, tenths);
    EXPECT_FALSE(fs::exists(volume.applications() + "/DSL Modem"));
    EXPECT_EQ(int(Options.state), int(STATE_REMOVE_REBOOT));
}
