/*
 * Tests installDirectory, which copies a folder of an installer bundle's payload into a
 * destination, merging into it or into a new folder, together with getFilenamesInDir and
 * getSystemFolder. Each test runs on an emulated startup volume rooted in a temporary folder, with
 * the system version set through ScopedEnv. The functions report through the global Options,
 * failed and errorText, and through a log file whose lines log() reads; so SetUp and TearDown
 * clear Options, and looping cases clear both. installDirectory and getSystemFolder return true on
 * failure, which is why success is expected as false.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/Options.h"
#include "files/Folders.h"
#include "install/InstallDirectory.h"
#include "install/TreeTestSupport.h"
#include "support/AppleDoubleFiles.h"
#include "support/RecordedLines.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

using namespace treetest;

namespace {

// An emulated startup volume in a temporary folder with an installer bundle's
// payload under "Bundle" and an applications folder; the log is enabled.
class InstallDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary folder becomes the startup volume, and 10.2.8 is the system version most
        // cases rely on.
        env.set("PLATFORM_ROOT", root.path);
        env.set("PLATFORM_SYSTEM_VERSION", "10.2.8");
        Options.failed = false;
        Options.errorText = "";
        makeTree(root / "Bundle/OSX/Apps", {{"Control Panel", "cp"}, {"Docs/Manual", "manual"}});
        // Drivers holds a plain file next to the two names a merge tolerates, while Modules has a
        // folder named "CVS", which is not tolerated.
        makeTree(root / "Bundle/OSX/Drivers", {{"Driver", "driver"}, {"CVS", "cvs"}, {".DS_Store", "ds"}});
        makeTree(root / "Bundle/OSX/Modules", {{"CVS/Entries", "entries"}, {"Module", "module"}});
        std::filesystem::create_directories(applications());
    }
    void TearDown() override
    {
        Options.failed = false;
        Options.errorText = "";
    }

    std::string applications() const { return root / "Applications"; }

    // The source is a colon path relative to the Bundle folder; the result is true when the
    // installation failed.
    bool install(const char* source, const std::string& into, const char* copyName)
    {
        Location bundle = locate(root / "Bundle");
        Location destination = locate(into);
        return installDirectory(bundle.vRefNum, bundle.dirID, source, destination.vRefNum, destination.dirID,
                                copyName);
    }

    std::vector<std::string> log() const { return logLines(root.path); }

    TempFolder root;
    ScopedEnv env;
};

} // namespace

TEST_F(InstallDirectoryTest, CopiesAPayloadFolderIntoANewFolder)
{
    EXPECT_FALSE(install(":OSX:Apps", applications(), "DSL Modem"));

    // The new folder holds exactly the payload folder's tree.
    EXPECT_EQ(treeOf(applications() + "/DSL Modem"), treeOf(root / "Bundle/OSX/Apps"));
    EXPECT_FALSE(Options.failed);
    // A successful copy logs only the line naming its source.
    EXPECT_EQ(log(), std::vector<std::string>{"Install->InstallDirectory :OSX:Apps"});
}

// A merge tolerates only files named ".DS_Store" and "CVS" that cannot be
// copied, and items under the names kept for metadata ("._" and a name)
// that hold none, which the File Manager lists but takes under no name;
// every other failure ends the copy with the installation's error.
TEST_F(InstallDirectoryTest, FailuresEndTheCopyExceptForToleratedFiles)
{
    const std::string drivers = root / "Bundle/OSX/Drivers";
    const std::string extensions = root / "Extensions";
    struct Case {
        const char* what;
        Tree existing;
        const char* source;
        const char* copyName;
        bool failed;
        std::vector<std::string> lines; // after the first line "InstallDirectory <source>"
        Tree afterwards;                // items expected in the destination
    } cases[] = {
        {"tolerated files are skipped",
         {{".DS_Store", "old ds"}, {"CVS", "old cvs"}},
         ":OSX:Drivers",
         nullptr,
         false,
         {"Install->Warning: Can't copy " + drivers + "/.DS_Store to " + extensions + " (-48)",
          "Install->Warning: Can't copy " + drivers + "/CVS to " + extensions + " (-48)"},
         {{".DS_Store", "old ds"}, {"CVS", "old cvs"}, {"Driver", "driver"}}},
        {"any other file ends the merge",
         {{"Driver", "old driver"}},
         ":OSX:Drivers",
         nullptr,
         true,
         {"Install->Warning: Can't copy " + drivers + "/Driver to " + extensions + " (-48)",
          "Install->Can't copy directory (-48)"},
         // Items come by name: ".DS_Store" and "CVS" come before "Driver".
         {{".DS_Store", "ds"}, {"CVS", "cvs"}, {"Driver", "old driver"}}},
        {"a folder named CVS is not tolerated",
         {{"CVS", "/"}},
         ":OSX:Modules",
         nullptr,
         true,
         {"Install->Warning: Can't copy " + root / "Bundle/OSX/Modules/CVS" + " to " + extensions + "/CVS (-48)",
          "Install->Can't copy directory (-48)"},
         {{"CVS", "/"}}},
        {"the new folder exists already",
         {{"DSL Modem", "/"}},
         ":OSX:Apps",
         "DSL Modem",
         true,
         {"Install->Warning: Can't copy " + root / "Bundle/OSX/Apps" + " to " + extensions + "/DSL Modem (-48)",
          "Install->Can't copy directory (-48)"},
         {{"DSL Modem", "/"}}},
        {"a file given as the source folder",
         {},
         ":OSX:Drivers:Driver",
         "DSL Modem",
         true,
         {"Install->Can't copy directory (-120)"},
         {}},
        {"a missing source folder", {}, ":OSX:Missing", nullptr, true, {"Install->Can't copy directory (-43)"}, {}},
        {"items named like metadata that hold none are left out",
         {},
         ":OSX:Notes",
         nullptr,
         false,
         {"Install->Warning: Can't copy " + root / "Bundle/OSX/Notes/._notes" + " to " + extensions + " (-37)",
          "Install->Warning: Can't copy " + root / "Bundle/OSX/Notes/._stuff" + " to " + extensions +
              "/._stuff (-37)"},
         {{"notes", "the notes"}}},
    };
    // The Notes payload lies outside the destination, so it is built once for all cases; "._notes"
    // holds text that is not AppleDouble and "._stuff" is a folder, both under names kept for
    // metadata.
    makeTree(root / "Bundle/OSX/Notes",
             {{"._notes", "not AppleDouble"}, {"._stuff/inside", "x"}, {"notes", "the notes"}});
    for (const Case& c : cases) {
        // Each case starts with a fresh destination, no log file and cleared Options, so log()
        // shows only this case's lines.
        std::filesystem::remove_all(extensions);
        makeTree(extensions, c.existing);
        std::filesystem::remove(root / "DSL Installer Log File");
        Options.failed = false;
        Options.errorText = "";

        // The -48 in the expected lines is dupFNErr, given when a name in the destination is
        // already taken.
        EXPECT_EQ(install(c.source, extensions, c.copyName), c.failed) << c.what;

        EXPECT_EQ(Options.failed, c.failed) << c.what;
        // The error text is the last log line without its "Install->" prefix, 9 characters long;
        // on success it stays empty.
        EXPECT_EQ(std::string(Options.errorText), c.failed ? c.lines.back().substr(9) : "") << c.what;
        // Every run first logs the source it installs, ahead of the case's own lines.
        std::vector<std::string> lines{std::string("Install->InstallDirectory ") + c.source};
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(log(), lines) << c.what;
        EXPECT_EQ(treeOf(extensions), c.afterwards) << c.what;
    }
}

// A payload copied from a Mac onto a Linux file system, with the "._" files
// the Mac wrote there, is installed with its forks and Finder information.
TEST_F(InstallDirectoryTest, APayloadWithTheMetadataAMacWroteInstallsWithIt)
{
    // Finder information with type 'APPL', creator 'DSLc' and flags 0x2000, followed by "ATTR" and
    // zero padding, in the "._" file beside the application.
    std::string finderInfo = appledouble::finderInfo("APPLDSLc", 0x2000) + "ATTR";
    finderInfo.resize(3810, '\0');
    // A 200 KiB resource fork whose bytes vary with position, so a shifted or cut-short copy does
    // not compare equal.
    std::string fork(200 * 1024, '\0');
    for (size_t i = 0; i < fork.size(); ++i)
        fork[i] = char(i * 31 >> 4);
    appledouble::writeBeside(root / "Bundle/OSX/Apps/Control Panel",
                             {{appledouble::kFinderInfo, finderInfo}, {appledouble::kResourceFork, fork}});
    std::string folderInfo(32, '\0');
    // Byte 8 is the high byte of the folder's big-endian Finder flags, so 0x40 here reads back as
    // frFlags 0x4000.
    folderInfo[8] = 0x40; // a folder's Finder flags
    appledouble::writeBeside(root / "Bundle/OSX/Apps/Docs", {{appledouble::kFinderInfo, folderInfo}});

    EXPECT_FALSE(install(":OSX:Apps", applications(), "DSL Modem"));

    std::string installed = applications() + "/DSL Modem";
    EXPECT_EQ(treeOf(installed), treeOf(root / "Bundle/OSX/Apps"));
    CInfoPBRec application = catalogInfo(installed, "Control Panel");
    EXPECT_EQ(application.ioFlFndrInfo.fdType, FOUR_CHAR('A', 'P', 'P', 'L'));
    EXPECT_EQ(application.ioFlFndrInfo.fdCreator, FOUR_CHAR('D', 'S', 'L', 'c'));
    EXPECT_EQ(application.ioFlFndrInfo.fdFlags, 0x2000);
    EXPECT_EQ(application.ioFlRLgLen, SInt64(fork.size()));
    EXPECT_TRUE(appledouble::entryBeside(installed + "/Control Panel", appledouble::kResourceFork) == fork);
    EXPECT_EQ(catalogInfo(installed, "Docs").ioDrUsrWds.frFlags, 0x4000);
}

// A named pipe in a payload ends the copy at once, as any file that cannot
// be copied does.
TEST_F(InstallDirectoryTest, ANamedPipeInThePayloadEndsTheCopyAtOnce)
{
    // A named pipe in a subfolder; opening it to read would wait for a writer that never comes.
    ASSERT_EQ(mkfifo((root / "Bundle/OSX/Apps/Docs/Pipe").c_str(), 0666), 0);
    auto start = std::chrono::steady_clock::now();

    EXPECT_TRUE(install(":OSX:Apps", applications(), "DSL Modem"));

    // The copy must give up on the pipe rather than block on it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(std::string(Options.errorText), "Can't copy directory (-5025)");
    EXPECT_EQ(log().back(), "Install->Can't copy directory (-5025)");
    // Nothing is left under the pipe's name in the new folder.
    EXPECT_FALSE(std::filesystem::exists(applications() + "/DSL Modem/Docs/Pipe"));
}

TEST_F(InstallDirectoryTest, TooLittleRoomFailsBeforeAnythingIsCreated)
{
    TmpfsVolume volume(root / "Small", 65536);
    if (!volume.mounted) {
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    }
    // This one 70000-byte file alone exceeds the 65536-byte volume, so the room check fails with
    // -34, dskFulErr, and the new folder is never made.
    writeFile(root / "Bundle/OSX/Apps/Large", std::string(70000, 'l'));

    EXPECT_TRUE(install(":OSX:Apps", volume.path, "DSL Modem"));

    EXPECT_TRUE(std::filesystem::is_empty(volume.path));
    EXPECT_EQ(std::string(Options.errorText), "Can't copy directory (-34)");
    EXPECT_EQ(log().back(), "Install->Can't copy directory (-34)");
}

TEST_F(InstallDirectoryTest, GetFilenamesInDirAppendsTheNamesOfFilesAndFolders)
{
    // "a.kext" is a folder and b, c and d are files; the AppleDouble files beside b and beside the
    // absent "gone" must not show up as names.
    makeTree(root / "Payload/Drivers", {{"a.kext", "/"}, {"b", "b"}, {"c", "c"}, {"d", "d"}});
    appledouble::writeBeside(root / "Payload/Drivers/b", {{appledouble::kResourceFork, "b's fork"}});
    appledouble::writeBeside(root / "Payload/Drivers/gone", {{appledouble::kResourceFork, "no item's fork"}});
    Location payload = locate(root / "Payload");
    Location drivers = locate(root / "Payload/Drivers");
    // The four names in the order the function is expected to append them.
    const std::vector<String> four{"a.kext", "b", "c", "d"};
    struct Case {
        const char* what;
        long dirID;
        const char* name;
        int calls;
        std::vector<String> expected;
    } cases[] = {
        {"a named folder", payload.dirID, "Drivers", 1, four},
        {"the folder itself", drivers.dirID, nullptr, 1, four},
        {"twice", payload.dirID, "Drivers", 2, {}},
        {"a missing name", payload.dirID, "Missing", 1, {}},
        {"a file", drivers.dirID, "b", 1, {}},
    };
    // The "twice" case expects the four names twice over: a second call appends them again without
    // dropping duplicates.
    cases[2].expected = four;
    cases[2].expected.insert(cases[2].expected.end(), four.begin(), four.end());
    for (const Case& c : cases) {
        // "kept" must stay first, showing that names are appended and the vector is never cleared.
        std::vector<String> names{"kept"};
        for (int i = 0; i < c.calls; ++i)
            getFilenamesInDir(names, payload.vRefNum, c.dirID, c.name);
        std::vector<std::string> got(names.begin() + 1, names.end());
        std::vector<std::string> expected(c.expected.begin(), c.expected.end());
        EXPECT_EQ(std::string(names.front()), "kept") << c.what;
        EXPECT_EQ(got, expected) << c.what;
    }
}

TEST_F(InstallDirectoryTest, GetSystemFolderFindsExistingFoldersOnly)
{
    // Only this folder and, from SetUp, Applications exist; no kernel extensions or extensions
    // folder is there.
    std::filesystem::create_directories(root / "Library/Modem Scripts");
    struct Case {
        const char* version;
        OSType type;
        std::string folder; // empty: not found
        const char* typeText;
    } cases[] = {
        {"10.2.8", kApplicationsFolderType, "Applications", "apps"},
        {"10.2.8", kModemScriptsFolderType, "Library/Modem Scripts", "\xC4mod"},
        {"10.2.8", kKernelExtensionsFolderType, "", "kext"},
        {"9.2.2", kKernelExtensionsFolderType, "", "kext"},
        {"10.2.8", kExtensionFolderType, "", "extn"},
    };
    for (const Case& c : cases) {
        // The version changes per case; with 9.2.2 the kernel extensions folder is still not found
        // here.
        env.set("PLATFORM_SYSTEM_VERSION", c.version);
        std::filesystem::remove(root / "DSL Installer Log File");
        Options.failed = false;
        Options.errorText = "";
        short vRefNum = 0;
        long dirID = 0;

        // true means failure, which both the return value and Options.failed must show exactly
        // when no folder is expected.
        bool failed = getSystemFolder(&vRefNum, &dirID, c.type);

        EXPECT_EQ(failed, c.folder.empty()) << c.typeText;
        EXPECT_EQ(Options.failed, c.folder.empty()) << c.typeText;
        if (c.folder.empty()) {
            // A folder not found sets the error text with -43, while the log names the folder type
            // by its text.
            EXPECT_EQ(std::string(Options.errorText), "Can't find destination folder (-43)") << c.typeText;
            EXPECT_EQ(log(), std::vector<std::string>{std::string("Install->Can't find destination folder ") +
                                                      c.typeText});
        } else {
            Location expected = locate(root / c.folder);
            EXPECT_EQ(vRefNum, expected.vRefNum) << c.typeText;
            EXPECT_EQ(dirID, expected.dirID) << c.typeText;
            // Finding a folder writes nothing to the log.
            EXPECT_TRUE(log().empty()) << c.typeText;
        }
    }
}
