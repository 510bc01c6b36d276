/*
 * Tests DirectoryCopy, which copies a folder tree either into a new folder or merged into an
 * existing one, and its room check PreflightDirectoryCopySpace. For every test the fixture builds
 * the same small Payload tree and an empty Dest folder in a fresh temporary folder; copy()
 * resolves both to volume and directory IDs and hands DirectoryCopy recordingCallback. That
 * callback has no context argument, so it reports through the globals calls and answer, which
 * SetUp resets: each error is appended to calls, and answer tells the copy to stop (true) or to
 * skip the item (false). Results are judged by the trees treeOf reads back, by catalog information
 * and by the recorded calls; room tests need a tmpfs mount and skip where mounting is refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/MoreFiles.h"
#include "install/DirectoryCopy.h"
#include "install/TreeTestSupport.h"
#include "support/AppleDoubleFiles.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

using namespace treetest;

namespace {

// One error report as the callback receives it, without the volume reference numbers; the
// defaulted == lets whole vectors of calls be compared at once.
struct Call {
    OSErr error;
    SInt16 operation;
    long srcDirID;
    std::string srcName;
    long dstDirID;
    std::string dstName;

    bool operator==(const Call&) const = default;
};

// Lets gtest print a Call when a comparison of calls fails.
std::ostream& operator<<(std::ostream& out, const Call& call)
{
    return out << "{" << call.error << ", op " << call.operation << ", src " << call.srcDirID << " "
               << call.srcName << ", dst " << call.dstDirID << " " << call.dstName << "}";
}

std::vector<Call> calls;
Boolean answer = false;

Boolean recordingCallback(OSErr error, SInt16 operation, SInt16, long srcDirID, ConstStr255Param srcName, SInt16,
                          long dstDirID, ConstStr255Param dstName)
{
    // Names are copied into std::string so they outlive the call; expected calls write "(none)"
    // for a side the copy gives no name.
    calls.push_back({error, operation, srcDirID, text(srcName), dstDirID, text(dstName)});
    return answer;
}

// A source tree "Payload" and a destination folder "Dest" in a temporary folder.
class DirectoryCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        calls.clear();
        answer = false;
        makeTree(source(), payload);
        std::filesystem::create_directories(destination());
    }

    std::string source() const { return folder / "Payload"; }
    std::string destination() const { return folder / "Dest"; }

    // A null copyName merges the source into the destination folder; any other makes a new folder
    // of that name there. from names an item in the temporary folder, and an empty into means
    // Dest.
    OSErr copy(const char* copyName, Boolean preflight = true, const std::string& from = "Payload",
               const std::string& into = "")
    {
        Location top = locate(folder.path);
        Location dst = locate(into.empty() ? destination() : into);
        Pascal sourceName(from);
        // The Pascal string has to live until DirectoryCopy returns, so it is built even when it
        // is not passed.
        Pascal copy(copyName ? copyName : "");
        return DirectoryCopy(top.vRefNum, top.dirID, sourceName, dst.vRefNum, dst.dirID, nullptr,
                             copyName ? static_cast<ConstStr255Param>(copy) : nullptr, nullptr, 0, preflight,
                             recordingCallback);
    }

    TempFolder folder;
    // A contents of "/" marks a folder; the tree mixes a file larger than one allocation block, an
    // empty folder, a folder made only through the file in it, and an empty file whose name sorts
    // last.
    const Tree payload{{"ReadMe", "read me"},
                       {"App", "/"},
                       {"App/Binary", std::string(40000, 'b')},
                       {"App/Empty", "/"},
                       {"App/Resources/Icon", "icon"},
                       {"Zero", ""}};
};

} // namespace

TEST_F(DirectoryCopyTest, CopyNameMakesANewFolderWithTheWholeTreeAndItsAttributes)
{
    // A resource fork kept in an AppleDouble file beside ReadMe, which the copy has to carry to
    // the new file.
    appledouble::writeBeside(source() + "/ReadMe", {{appledouble::kResourceFork, "fork"}});
    CInfoPBRec info = catalogInfo(folder.path, "Payload");
    // Folder flags, window location and modification date set on the source, to be found again on
    // the new folder.
    info.ioDrUsrWds.frFlags = 0x0400;
    info.ioDrUsrWds.frLocation = {12, 34};
    info.ioDrMdDat = 3000000000u;
    ASSERT_EQ(setCatalogInfo(folder.path, "Payload", info), noErr);

    EXPECT_EQ(copy("Program"), noErr);

    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(treeOf(destination()).count("Program"), 1u);
    // Besides the copied subtree, the only new entry is the "Program" folder itself.
    EXPECT_EQ(treeOf(destination()).size(), treeOf(source()).size() + 1) << "nothing but the new folder";
    EXPECT_EQ(treeOf(destination() + "/Program"), treeOf(source()));
    EXPECT_EQ(appledouble::entryBeside(destination() + "/Program/ReadMe", appledouble::kResourceFork), "fork");
    CInfoPBRec copied = catalogInfo(destination(), "Program");
    EXPECT_EQ(copied.ioDrUsrWds.frFlags, 0x0400);
    // A Point is stored vertical first, so {12, 34} gives h = 34.
    EXPECT_EQ(copied.ioDrUsrWds.frLocation.h, 34);
    EXPECT_EQ(copied.ioDrMdDat, 3000000000u);
}

TEST_F(DirectoryCopyTest, MergeKeepsWhatIsThereAndCarriesTheFolderAttributes)
{
    // An item only the destination has, which a merge must leave alone.
    writeFile(destination() + "/Other", "other");
    CInfoPBRec info = catalogInfo(folder.path, "Payload");
    info.ioDrUsrWds.frFlags = 0x4000;
    info.ioDrMdDat = 2900000000u;
    ASSERT_EQ(setCatalogInfo(folder.path, "Payload", info), noErr);

    EXPECT_EQ(copy(nullptr), noErr);

    Tree expected = treeOf(source());
    expected["Other"] = "other";
    EXPECT_EQ(treeOf(destination()), expected);
    // In a merge the source folder's attributes go onto the destination folder itself.
    CInfoPBRec merged = catalogInfo(folder.path, "Dest");
    EXPECT_EQ(merged.ioDrUsrWds.frFlags, 0x4000);
    EXPECT_EQ(merged.ioDrMdDat, 2900000000u);
}

TEST_F(DirectoryCopyTest, NameConflictsGoToTheCallback)
{
    struct Case {
        const char* what;
        Tree existing;
        const char* copyName;
        Boolean answer;
        OSErr result;
        SInt16 operation;
        std::string failedSourceFolder; // relative to the temporary folder
        std::string srcName;
        std::string dstName;
        Tree kept;          // existing items that must stay as they were
        bool payloadCopied; // whether the rest of the payload arrived
    } cases[] = {
        {"file skipped", {{"ReadMe", "mine"}}, nullptr, false, noErr, fileCopyOp, "Payload", "ReadMe", "(none)",
         {{"ReadMe", "mine"}}, true},
        {"file stops the copy", {{"ReadMe", "mine"}}, nullptr, true, dupFNErr, fileCopyOp, "Payload", "ReadMe",
         "(none)", {{"ReadMe", "mine"}}, false},
        {"folder skipped with its subtree", {{"App", "/"}, {"App/Keep", "keep"}}, nullptr, false, noErr, dirCreateOp,
         "Payload/App", "(none)", "App", {{"App", "/"}, {"App/Keep", "keep"}}, true},
        {"copy-name folder exists", {{"Program", "/"}}, "Program", true, dupFNErr, dirCreateOp, "Payload", "(none)",
         "Program", {{"Program", "/"}}, false},
        {"copy-name folder exists, the copy goes into the destination itself", {{"Program", "/"}}, "Program", false,
         noErr, dirCreateOp, "Payload", "(none)", "Program", {{"Program", "/"}}, true},
    };
    // Each case rebuilds Dest with its own existing items and sets the callback's answer, so no
    // case inherits another's leftovers.
    for (const Case& c : cases) {
        std::filesystem::remove_all(destination());
        makeTree(destination(), c.existing);
        calls.clear();
        answer = c.answer;

        EXPECT_EQ(copy(c.copyName), c.result) << c.what;

        // For a file the source directory is the folder it lies in; for a folder that could not be
        // created it is that source folder itself, with the name given on the destination side
        // only.
        long failedFolder = locate(folder / c.failedSourceFolder).dirID;
        // Every conflict here lies directly in Dest, so Dest's ID is the destination directory
        // reported.
        long parent = locate(destination()).dirID;
        // Exactly one call per case: the conflict is reported once, whichever answer the callback
        // gives.
        EXPECT_EQ(calls, (std::vector<Call>{{dupFNErr, c.operation, failedFolder, c.srcName, parent, c.dstName}}))
            << c.what;
        Tree tree = treeOf(destination());
        for (const auto& [relative, contents] : c.kept)
            EXPECT_EQ(tree[relative], contents) << c.what << ": " << relative;
        if (c.payloadCopied) {
            EXPECT_EQ(tree.count("Zero"), 1u) << c.what;
        }
        // Items come by name: "Zero" is the last of the payload's.
        if (c.answer) {
            EXPECT_EQ(tree.count("Zero"), 0u) << c.what << ": the copy went on after the callback said stop";
        }
        // Only the merge that skips App matches: nothing under a skipped folder may be copied.
        if (c.operation == dirCreateOp && !c.copyName) {
            EXPECT_EQ(tree.count("App/Binary"), 0u) << c.what << ": the skipped subtree was copied";
        }
    }
}

TEST_F(DirectoryCopyTest, BadSourceOrDestinationIsRefusedBeforeAnythingIsCreated)
{
    writeFile(folder / "AFile", "x");
    struct Case {
        const char* from;
        const char* into;
        OSErr result;
    } cases[] = {
        {"AFile", "Dest", dirNFErr},
        {"Missing", "Dest", fnfErr},
        {"Payload", "AFile", dirNFErr},
        {"Payload", "Missing", fnfErr},
    };
    Location top = locate(folder.path);
    for (const Case& c : cases) {
        // Source and destination are both named inside the same top folder; a file in either place
        // gives dirNFErr and a missing name fnfErr.
        EXPECT_EQ(DirectoryCopy(top.vRefNum, top.dirID, Pascal(c.from), top.vRefNum, top.dirID, Pascal(c.into),
                                Pascal("Program"), nullptr, 0, true, recordingCallback),
                  c.result)
            << c.from << " into " << c.into;
        // Nothing may be reported or made: no call, Dest still empty and no "Program" folder
        // beside it.
        EXPECT_TRUE(calls.empty()) << c.from;
        EXPECT_TRUE(std::filesystem::is_empty(destination())) << c.from;
        EXPECT_FALSE(std::filesystem::exists(folder / "Program")) << c.from;
    }
}

// Each case is a source tree against a fresh volume of sixteen 4096-byte
// allocation blocks: every fork counts whole allocation blocks, empty forks
// count nothing, and a need equal to the free space fits.
TEST_F(DirectoryCopyTest, RoomCheckCountsAllocationBlocksOfBothForks)
{
    struct File {
        std::string name;
        long dataLength;
        long resourceLength;
    };
    // Makes count files named f0, f1 and so on with the given data length and no resource fork.
    auto many = [](int count, long length) {
        std::vector<File> files;
        for (int i = 0; i < count; ++i)
            files.push_back({"f" + std::to_string(i), length, 0});
        return files;
    };
    std::vector<File> emptyFilesAndAFullOne = many(50, 0);
    emptyFilesAndAFullOne.push_back({"whole", 65536, 0});
    // At 4096 bytes a block: seventeen 1-byte files need 17 blocks, one too many; 65537 bytes need
    // 17; 61440 data bytes are 15 blocks and a 1-byte fork takes the 16th, while 61441 make 16
    // plus 1; the subfolder case needs 8 + 8 + 1 = 17.
    struct Case {
        const char* what;
        std::vector<File> files;
        bool fits;
    } cases[] = {
        {"sixteen 1-byte files", many(16, 1), true},
        {"seventeen 1-byte files", many(17, 1), false},
        {"sixteen 1024-byte files", many(16, 1024), true},
        {"seventeen 1024-byte files", many(17, 1024), false},
        {"exactly the free space", {{"whole", 65536, 0}}, true},
        {"one byte more", {{"whole", 65537, 0}}, false},
        {"empty forks count nothing", emptyFilesAndAFullOne, true},
        {"resource fork fills the last block", {{"forked", 61440, 1}}, true},
        {"resource fork needs a block more", {{"forked", 61441, 1}}, false},
        {"subfolders count too", {{"a", 32768, 0}, {"Sub/b", 32768, 0}, {"Sub/Deeper/c", 1, 0}}, false},
    };
    for (const Case& c : cases) {
        TempFolder scratch;
        // A fresh tmpfs of 65536 bytes for each case, the sixteen free blocks the cases are
        // measured against.
        TmpfsVolume volume(scratch / "volume", 65536);
        if (!volume.mounted) {
            // Leaves the whole test, not just this case.
            GTEST_SKIP() << "mounting a tmpfs is not permitted here";
        }
        std::string tree = scratch / "Tree";
        std::filesystem::create_directories(tree);
        for (const File& file : c.files) {
            std::string path = tree + "/" + file.name;
            writeFile(path, "");
            std::filesystem::resize_file(path, file.dataLength);
            // A resource fork is written only when it has bytes, so a file without one gets
            // nothing beside it.
            if (file.resourceLength > 0)
                appledouble::writeBeside(path, {{appledouble::kResourceFork, std::string(file.resourceLength, 'r')}});
        }
        Location src = locate(tree);
        Location dst = locate(volume.path);

        // Starts at the opposite of the expected answer, so the check shows the function set it.
        Boolean spaceOK = !c.fits;
        EXPECT_EQ(PreflightDirectoryCopySpace(src.vRefNum, src.dirID, dst.vRefNum, &spaceOK), noErr) << c.what;
        EXPECT_EQ(spaceOK, c.fits) << c.what;
        if (!c.fits) {
            // A null source name copies the folder src.dirID names; with the room check on, a copy
            // too large must fail with dskFulErr before it creates anything or calls back.
            EXPECT_EQ(DirectoryCopy(src.vRefNum, src.dirID, nullptr, dst.vRefNum, dst.dirID, nullptr,
                                    Pascal("Program"), nullptr, 0, true, recordingCallback),
                      dskFulErr)
                << c.what;
            EXPECT_TRUE(std::filesystem::is_empty(volume.path)) << c.what;
            EXPECT_TRUE(calls.empty()) << c.what;
        }
    }
}

TEST_F(DirectoryCopyTest, DiskFullHalfwayThroughAFileLeavesNoPartOfIt)
{
    TmpfsVolume volume(folder / "volume", 65536);
    if (!volume.mounted) {
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    }
    makeTree(folder / "Big", {{"Huge", std::string(1 << 20, 'h')}, {"Small", "small"}});
    Location top = locate(folder.path);
    Location dst = locate(volume.path);

    // Without the room check the copy runs into the full disk inside "Huge".
    OSErr result = DirectoryCopy(top.vRefNum, top.dirID, Pascal("Big"), dst.vRefNum, dst.dirID, nullptr, nullptr,
                                 nullptr, 0, false, recordingCallback);

    // answer is false, so the callback skips "Huge" and the copy finishes with noErr after going
    // on to "Small".
    EXPECT_EQ(result, noErr);
    // The full disk is reported once, as the file copy of "Huge" failing, with no destination
    // name.
    EXPECT_EQ(calls, (std::vector<Call>{{dskFulErr, fileCopyOp, locate(folder / "Big").dirID, "Huge", dst.dirID,
                                         "(none)"}}));
    // No part of "Huge" is left on the volume.
    EXPECT_EQ(treeOf(volume.path), (Tree{{"Small", "small"}}));
    UInt32 blockSize = 0;
    UInt64 freeBytes = 0;
    ASSERT_EQ(XGetVolumeInfoNoName(nullptr, dst.vRefNum, &blockSize, &freeBytes), noErr);
    // One block of slack is allowed for "Small"; all the rest must be free again.
    EXPECT_GE(freeBytes, 65536u - blockSize) << "the space of the failed copy was not given back";
}

// Four terabytes free is 2^33 blocks of 512 bytes, which a 32-bit count of
// free blocks would see as none.
TEST_F(DirectoryCopyTest, RoomCheckSeesFreeSpaceBeyondThirtyTwoBitsOfBlocks)
{
    // 4ul << 40 bytes is 4 TiB, that is 2^42 bytes.
    TmpfsVolume volume(folder / "huge", 4ul << 40);
    if (!volume.mounted) {
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    }
    Location top = locate(folder.path);
    Location dst = locate(volume.path);
    // The room check takes the payload folder's own ID rather than a name in its parent.
    long payloadID = locate(source()).dirID;

    Boolean spaceOK = false;
    EXPECT_EQ(PreflightDirectoryCopySpace(top.vRefNum, payloadID, dst.vRefNum, &spaceOK), noErr);
    EXPECT_TRUE(spaceOK);
}
