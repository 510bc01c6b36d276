// The File Manager over real host folders: names and partial paths, data
// forks, creation and deletion, catalog information.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "FileTestSupport.h"
#include "files/Files.h"
#include "support/AppleDoubleFiles.h"

using filetest::Pascal;
using filetest::TempFolder;

namespace {

// Each test gets a fresh temporary folder shaped as a bundle with Contents/MacOS and a PkgInfo,
// made the startup volume through PLATFORM_ROOT; vRefNum and macOSDir locate Contents/MacOS, the
// default folder of most tests.
class FileManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before locateFolder, which takes the volume root from it; overwriting replaces a
        // value another test left.
        setenv("PLATFORM_ROOT", root.path().c_str(), 1);
        ASSERT_EQ(mkdir((root / "Contents").c_str(), 0777), 0);
        ASSERT_EQ(mkdir((root / "Contents/MacOS").c_str(), 0777), 0);
        filetest::writeFile(root / "Contents/PkgInfo", "APPL????");
        ASSERT_EQ(platform::locateFolder(root / "Contents/MacOS", &vRefNum, &macOSDir), noErr);
    }
    // Keeps later tests from seeing the path of a temporary folder that is gone.
    void TearDown() override { unsetenv("PLATFORM_ROOT"); }

    long dirIDOf(const std::string& hostPath)
    {
        SInt16 ignored = 0;
        long dirID = 0;
        // EXPECT rather than ASSERT, which cannot be used in a function returning a value; on
        // failure the ID stays 0.
        EXPECT_EQ(platform::locateFolder(hostPath, &ignored, &dirID), noErr);
        return dirID;
    }

    // A parameter block for the item given by index (0: by name) in dirID.
    CInfoPBRec catInfo(StringPtr name, long dirID, SInt16 index = 0)
    {
        // Value-initialised so every other field is zero; index 0 looks up by name, a positive
        // index by position, -1 the folder ioDirID names.
        CInfoPBRec pb{};
        pb.ioNamePtr = name;
        pb.ioVRefNum = vRefNum;
        pb.ioDirID = dirID;
        pb.ioFDirIndex = index;
        return pb;
    }

    TempFolder root;
    SInt16 vRefNum = 0;
    long macOSDir = 0;
};

TEST_F(FileManagerTest, StartupVolumeIsRootedAtPlatformRoot)
{
    SInt16 rootVolume = 0;
    long rootDir = 0;
    ASSERT_EQ(platform::locateFolder(root.path(), &rootVolume, &rootDir), noErr);
    EXPECT_EQ(rootVolume, -1);
    EXPECT_EQ(rootDir, fsRtDirID);
    EXPECT_EQ(vRefNum, -1);
    // Any folder below the root has an ID beyond fsRtDirID.
    EXPECT_GT(macOSDir, 2);
    EXPECT_EQ(platform::folderPath(-1, macOSDir), root / "Contents/MacOS");
    // The trailing "." names the same folder, and IDs belong to folders, not to the strings naming
    // them.
    EXPECT_EQ(dirIDOf(root / "Contents/MacOS/."), macOSDir) << "the same folder keeps its ID";
}

TEST_F(FileManagerTest, PlatformRootSetToSlashMakesTheHostRootTheStartupVolume)
{
    // Overrides the fixture's value for this test only; TearDown unsets it.
    setenv("PLATFORM_ROOT", "/", 1);
    SInt16 volume = 0;
    long dirID = 0;
    ASSERT_EQ(platform::locateFolder("/", &volume, &dirID), noErr);
    EXPECT_EQ(volume, -1);
    EXPECT_EQ(dirID, fsRtDirID);
    FSSpec spec{};
    // "::" from the root would go one level up.
    EXPECT_EQ(FSMakeFSSpec(-1, fsRtDirID, Pascal("::"), &spec), dirNFErr) << "nothing lies above a volume's root";
    ASSERT_EQ(platform::locateFolder(root.path(), &volume, &dirID), noErr);
    // With the host root as the volume, folderPath gives the host-absolute path unchanged.
    EXPECT_EQ(platform::folderPath(volume, dirID), root.path());
}

// The startup volume is the folder first opened at PLATFORM_ROOT's path:
// with that folder swapped for a link to another one, its items are still
// reached, made and described in it; a folder inside it swapped for a link
// is not entered.
TEST_F(FileManagerTest, TheVolumeIsTheFolderFirstOpenedWhateverIsPutAtItsPath)
{
    TempFolder elsewhere;
    ASSERT_EQ(mkdir((elsewhere / "Contents").c_str(), 0777), 0);
    filetest::writeFile(elsewhere / "Contents/PkgInfo", "elsewhere");
    std::string moved = root.path() + ".moved";
    // The original root is moved aside and a link to another folder put at its path.
    ASSERT_EQ(rename(root.path().c_str(), moved.c_str()), 0);
    ASSERT_EQ(symlink(elsewhere.path().c_str(), root.path().c_str()), 0);

    FSSpec info{};
    // The spec resolves in the moved folder, so the bytes read are the fixture's PkgInfo, not
    // "elsewhere".
    EXPECT_EQ(FSMakeFSSpec(vRefNum, fsRtDirID, Pascal(":Contents:PkgInfo"), &info), noErr);
    SInt16 refNum = 0;
    char bytes[16] = {};
    long count = sizeof bytes;
    ASSERT_EQ(FSpOpenDF(&info, fsRdPerm, &refNum), noErr);
    // On a short read FSRead reports eofErr, so its result is not checked; count holds the bytes
    // actually read.
    FSRead(refNum, &count, bytes);
    FSClose(refNum);
    EXPECT_EQ(std::string(bytes, size_t(count)), "APPL????");
    FSSpec made{};
    EXPECT_EQ(FSMakeFSSpec(vRefNum, macOSDir, Pascal("made"), &made), fnfErr);
    EXPECT_EQ(FSpCreate(&made, 'ttxt', 'TEXT', 0), noErr);
    // The new file lands in the moved folder, not behind the link.
    EXPECT_TRUE(std::filesystem::exists(moved + "/Contents/MacOS/made"));
    SInt16 movedVolume = 0;
    long movedID = 0;
    EXPECT_EQ(platform::locateFolder(moved + "/Contents/MacOS", &movedVolume, &movedID), noErr);
    EXPECT_EQ(movedVolume, -1) << "met where it lies now, a folder of the volume is still one";
    EXPECT_EQ(movedID, macOSDir);
    // Index 0 with no name describes the volume's root folder itself.
    CInfoPBRec volume = catInfo(nullptr, fsRtDirID);
    ASSERT_EQ(PBGetCatInfoSync(&volume), noErr);
    // A changed creation date gives the root metadata to store, so a "._." file must be written.
    volume.ioDrCrDat = 0x80000000u;
    EXPECT_EQ(PBSetCatInfoSync(&volume), noErr);
    EXPECT_TRUE(std::filesystem::exists(moved + "/._.")) << "the volume's own metadata lies in it";
    std::vector<std::string> there;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(elsewhere.path()))
        there.push_back(entry.path().string().substr(elsewhere.path().size()));
    // The folder behind the link gained nothing from any of the calls above.
    EXPECT_EQ(there, (std::vector<std::string>{"/Contents", "/Contents/PkgInfo"}));

    ASSERT_EQ(unlink(root.path().c_str()), 0);
    // The root is put back, then its Contents folder is swapped for a link to the other folder's
    // Contents.
    ASSERT_EQ(rename(moved.c_str(), root.path().c_str()), 0);
    ASSERT_EQ(rename((root / "Contents").c_str(), (root / "Contents.moved").c_str()), 0);
    ASSERT_EQ(symlink((elsewhere / "Contents").c_str(), (root / "Contents").c_str()), 0);
    // The linked Contents holds a PkgInfo, yet the path fails because a link inside the volume is
    // never entered.
    EXPECT_EQ(FSMakeFSSpec(vRefNum, fsRtDirID, Pascal(":Contents:PkgInfo"), &info), dirNFErr);
    SInt16 ignored = 0;
    long dirID = 0;
    EXPECT_EQ(platform::locateFolder(root / "Contents", &ignored, &dirID), dirNFErr);
}

// The longest name a File Manager call takes.
const std::string kLongestName(255, 'n');

struct SpecCase {
    const char* partialPath;
    OSErr result;
    const char* hostPathOfParent; // relative to the root; null: no spec expected
    const char* name;
};

class FSMakeFSSpecTest : public FileManagerTest, public ::testing::WithParamInterface<SpecCase> {};

TEST_P(FSMakeFSSpecTest, ResolvesPartialPathsFromTheMacOSFolder)
{
    const SpecCase& c = GetParam();
    FSSpec spec{};
    EXPECT_EQ(FSMakeFSSpec(vRefNum, macOSDir, Pascal(c.partialPath), &spec), c.result) << c.partialPath;
    if (!c.hostPathOfParent)
        return;
    EXPECT_EQ(spec.vRefNum, vRefNum);
    // An empty parent path means the volume root itself.
    std::string parent = *c.hostPathOfParent ? root / c.hostPathOfParent : root.path();
    EXPECT_EQ(platform::folderPath(vRefNum, spec.parID), parent) << c.partialPath;
    EXPECT_EQ(filetest::text(spec.name), c.name);
}

// A leading colon makes a path relative; each further colon climbs one folder, so "::PkgInfo" from
// MacOS names Contents/PkgInfo and ":::Contents:PkgInfo" climbs to the root and back down. "::"
// names Contents itself, in the root; ":" and "" name MacOS. Climbing above the root is dirNFErr;
// "." and ".." as elements, a path that names a volume, and a "._" name are bdNamErr. A slash is
// an ordinary name character, and 255 characters are accepted.
INSTANTIATE_TEST_SUITE_P(
    Paths, FSMakeFSSpecTest,
    ::testing::Values(SpecCase{"::PkgInfo", noErr, "Contents", "PkgInfo"},
                      SpecCase{"::Missing", fnfErr, "Contents", "Missing"},
                      SpecCase{"New", fnfErr, "Contents/MacOS", "New"},
                      SpecCase{":::Contents:PkgInfo", noErr, "Contents", "PkgInfo"},
                      SpecCase{"::", noErr, "", "Contents"},
                      SpecCase{":", noErr, "Contents", "MacOS"},
                      SpecCase{"", noErr, "Contents", "MacOS"},
                      SpecCase{"::Nowhere:File", dirNFErr, nullptr, ""},
                      SpecCase{"::PkgInfo:File", dirNFErr, nullptr, ""},
                      SpecCase{"::::::Escape", dirNFErr, nullptr, ""},
                      SpecCase{"..", bdNamErr, nullptr, ""},
                      SpecCase{":.:File", bdNamErr, nullptr, ""},
                      SpecCase{"::..:PkgInfo", bdNamErr, nullptr, ""},
                      SpecCase{"Volume:File", bdNamErr, nullptr, ""},
                      SpecCase{"a/b", fnfErr, "Contents/MacOS", "a/b"},
                      SpecCase{kLongestName.c_str(), fnfErr, "Contents/MacOS", kLongestName.c_str()},
                      SpecCase{"._PkgInfo", bdNamErr, nullptr, ""}));

TEST_F(FileManagerTest, SlashInAMacNameIsAColonOnDisk)
{
    FSSpec spec{};
    ASSERT_EQ(FSMakeFSSpec(vRefNum, macOSDir, Pascal("Read/Me"), &spec), fnfErr);
    ASSERT_EQ(FSpCreate(&spec, 'ttxt', 'TEXT', 0), noErr);
    // The host uses "/" as its separator, so a Mac slash is stored as a colon.
    EXPECT_TRUE(filetest::exists(root / "Contents/MacOS/Read:Me"));

    Str255 name{};
    // Index 1 is the only item in MacOS.
    CInfoPBRec pb = catInfo(name, macOSDir, 1);
    ASSERT_EQ(PBGetCatInfoSync(&pb), noErr);
    EXPECT_EQ(filetest::text(name), "Read/Me");
    EXPECT_EQ(pb.ioFlFndrInfo.fdType, FOUR_CHAR('T', 'E', 'X', 'T'));
    EXPECT_EQ(pb.ioFlFndrInfo.fdCreator, FOUR_CHAR('t', 't', 'x', 't'));
}

TEST_F(FileManagerTest, DataForkReadWriteSeekAndCut)
{
    FSSpec spec{};
    ASSERT_EQ(FSMakeFSSpec(vRefNum, macOSDir, Pascal("data"), &spec), fnfErr);
    ASSERT_EQ(FSpCreate(&spec, 0, 0, 0), noErr);
    // Creating the same file twice is refused with dupFNErr.
    EXPECT_EQ(FSpCreate(&spec, 0, 0, 0), dupFNErr);

    SInt16 refNum = 0;
    // fsCurPerm gives read and write here, the test owning the file.
    ASSERT_EQ(FSpOpenDF(&spec, fsCurPerm, &refNum), noErr);
    long count = 10;
    ASSERT_EQ(FSWrite(refNum, &count, "0123456789"), noErr);
    EXPECT_EQ(count, 10);
    long eof = 0;
    EXPECT_EQ(GetEOF(refNum, &eof), noErr);
    EXPECT_EQ(eof, 10);
    long mark = 0;
    EXPECT_EQ(GetFPos(refNum, &mark), noErr);
    EXPECT_EQ(mark, 10);

    // From mark 4, 16 bytes asked and 6 remain: count becomes 6 and the call reports eofErr.
    EXPECT_EQ(SetFPos(refNum, fsFromStart, 4), noErr);
    char buffer[16] = {};
    count = 16;
    EXPECT_EQ(FSRead(refNum, &count, buffer), eofErr) << "a short read is an end-of-file error";
    EXPECT_EQ(count, 6);
    EXPECT_EQ(std::string(buffer, 6), "456789");

    // 3 before the logical end of 10 gives mark 7.
    EXPECT_EQ(SetFPos(refNum, fsFromLEOF, -3), noErr);
    EXPECT_EQ(GetFPos(refNum, &mark), noErr);
    EXPECT_EQ(mark, 7);
    // 7 plus 100 passes the end: eofErr, and the mark is clamped to 10.
    EXPECT_EQ(SetFPos(refNum, fsFromMark, 100), eofErr);
    EXPECT_EQ(GetFPos(refNum, &mark), noErr);
    EXPECT_EQ(mark, 10) << "a mark past the end stops at the end";
    EXPECT_EQ(SetFPos(refNum, fsFromStart, -1), posErr);

    // Cutting to 3 bytes also pulls the mark back from 10 to 3.
    EXPECT_EQ(SetEOF(refNum, 3), noErr);
    EXPECT_EQ(GetFPos(refNum, &mark), noErr);
    EXPECT_EQ(mark, 3);
    EXPECT_EQ(FSClose(refNum), noErr);
    // A reference number is no longer valid once closed.
    EXPECT_EQ(FSClose(refNum), rfNumErr);
    EXPECT_EQ(filetest::readFile(root / "Contents/MacOS/data"), "012");

    ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &refNum), noErr);
    count = 1;
    // A file opened with fsRdPerm refuses writes with wrPermErr.
    EXPECT_EQ(FSWrite(refNum, &count, "x"), wrPermErr);
    EXPECT_EQ(FSClose(refNum), noErr);
}

TEST_F(FileManagerTest, OpeningRefusesFoldersMissingFilesAndLinks)
{
    ASSERT_EQ(symlink((root / "Contents/PkgInfo").c_str(), (root / "Contents/MacOS/link").c_str()), 0);
    FSSpec spec{};
    SInt16 refNum = 0;
    ASSERT_EQ(FSMakeFSSpec(vRefNum, macOSDir, Pascal("absent"), &spec), fnfErr);
    EXPECT_EQ(FSpOpenDF(&spec, fsCurPerm, &refNum), fnfErr);
    // Making the spec of a link succeeds; only opening it is refused.
    ASSERT_EQ(FSMakeFSSpec(vRefNum, macOSDir, Pascal("link"), &spec), noErr);
    EXPECT_NE(FSpOpenDF(&spec, fsCurPerm, &refNum), noErr) << "a link is never followed";
    // "::" names the folder Contents, and a folder's data fork cannot be opened.
    ASSERT_EQ(FSMakeFSSpec(vRefNum, macOSDir, Pascal("::"), &spec), noErr);
    EXPECT_NE(FSpOpenDF(&spec, fsCurPerm, &refNum), noErr);
}

TEST_F(FileManagerTest, DirCreateAndHDelete)
{
    long created = 0;
    ASSERT_EQ(DirCreate(vRefNum, macOSDir, Pascal("Sub"), &created), noErr);
    EXPECT_EQ(platform::folderPath(vRefNum, created), root / "Contents/MacOS/Sub");
    EXPECT_EQ(DirCreate(vRefNum, macOSDir, Pascal("Sub"), &created), dupFNErr);
    // The intermediate folder Gone does not exist, so the error is dirNFErr, not fnfErr.
    EXPECT_EQ(DirCreate(vRefNum, macOSDir, Pascal(":Gone:Sub"), &created), dirNFErr);

    filetest::writeFile(root / "Contents/MacOS/Sub/file", "x");
    EXPECT_EQ(HDelete(vRefNum, macOSDir, Pascal("Sub")), fBsyErr) << "a folder that is not empty stays";
    EXPECT_EQ(HDelete(vRefNum, created, Pascal("file")), noErr);
    EXPECT_EQ(HDelete(vRefNum, created, Pascal("file")), fnfErr);
    EXPECT_EQ(HDelete(vRefNum, macOSDir, Pascal("Sub")), noErr);
    EXPECT_FALSE(filetest::exists(root / "Contents/MacOS/Sub"));
    // folderPath gives an empty string for an ID it does not know.
    EXPECT_EQ(platform::folderPath(vRefNum, created), "") << "the ID of a deleted folder is gone";

    ASSERT_EQ(mkdir((root / "Contents/MacOS/Sub").c_str(), 0777), 0);
    // IDs are not handed back out by name.
    EXPECT_NE(dirIDOf(root / "Contents/MacOS/Sub"), created) << "a new folder of the old name has a new ID";

    ASSERT_EQ(symlink(root.path().c_str(), (root / "Contents/MacOS/up").c_str()), 0);
    // Deleting a link to the root removes only the link, as the check below shows.
    EXPECT_EQ(HDelete(vRefNum, macOSDir, Pascal("up")), noErr);
    EXPECT_TRUE(filetest::exists(root / "Contents/PkgInfo"));
}

// Runs a File Manager call in a child process that has given up root for the
// "nobody" user, and gives back its result.
OSErr asAnotherUser(const std::function<OSErr()>& call)
{
    // The pipe carries the child's OSErr back; 1 stands for a failure of this helper itself, such
    // as a failed setuid or a short read.
    int results[2];
    if (pipe(results) != 0)
        return ioErr;
    pid_t child = fork();
    if (child == 0) {
        close(results[0]);
        // The group is dropped first, since after giving up root the process could no longer
        // change it.
        OSErr err = setgid(65534) == 0 && setuid(65534) == 0 ? call() : OSErr(1);
        ssize_t ignored = write(results[1], &err, sizeof err);
        (void)ignored;
        // _exit keeps the child from running the parent's exit handlers and gtest's teardown.
        _exit(0);
    }
    close(results[1]);
    OSErr err = 1;
    if (read(results[0], &err, sizeof err) != ssize_t(sizeof err))
        err = 1;
    close(results[0]);
    // Reaps the child so no zombie outlives the test.
    waitpid(child, nullptr, 0);
    return err;
}

TEST_F(FileManagerTest, AccessRefusedOnOpenCreateAndDelete)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can act as another user here";
    // Folder 0755 and file 0644: "nobody" may read but not write either.
    ASSERT_EQ(chmod(root.path().c_str(), 0755), 0);
    filetest::writeFile(root / "Contents/MacOS/file", "x");
    ASSERT_EQ(chmod((root / "Contents/MacOS/file").c_str(), 0644), 0);
    SInt16 volume = vRefNum;
    long folder = macOSDir;
    // Deleting and creating need write access to the folder, refused with afpAccessDenied.
    EXPECT_EQ(asAnotherUser([&] { return HDelete(volume, folder, Pascal("file")); }), afpAccessDenied);
    EXPECT_EQ(asAnotherUser([&] {
                  long created = 0;
                  return DirCreate(volume, folder, Pascal("new"), &created);
              }),
              afpAccessDenied);
    EXPECT_EQ(asAnotherUser([&] {
                  FSSpec spec{};
                  SInt16 refNum = 0;
                  FSMakeFSSpec(volume, folder, Pascal("file"), &spec);
                  // Asking outright for read-write on a read-only file is permErr.
                  return FSpOpenDF(&spec, fsRdWrPerm, &refNum);
              }),
              permErr);
    EXPECT_EQ(asAnotherUser([&] {
                  FSSpec spec{};
                  SInt16 refNum = 0;
                  FSMakeFSSpec(volume, folder, Pascal("file"), &spec);
                  // fsCurPerm opens read-only instead of failing, so the refusal comes only at the
                  // write.
                  OSErr err = FSpOpenDF(&spec, fsCurPerm, &refNum);
                  long count = 1;
                  return err != noErr ? err : FSWrite(refNum, &count, "y");
              }),
              wrPermErr)
        << "the current permission falls back to reading";
    EXPECT_TRUE(filetest::exists(root / "Contents/MacOS/file"));
}

TEST_F(FileManagerTest, CatalogInfoByNameIndexAndOfTheFolderItself)
{
    filetest::writeFile(root / "Contents/MacOS/b-file", "12345");
    ASSERT_EQ(mkdir((root / "Contents/MacOS/a-folder").c_str(), 0777), 0);
    filetest::writeFile(root / "Contents/MacOS/a-folder/inner", "");

    Str255 name{};
    // The names are chosen so that a-folder, b-file and c-link come at indexes 1, 2 and 3.
    CInfoPBRec pb = catInfo(name, macOSDir, 1);
    ASSERT_EQ(PBGetCatInfoSync(&pb), noErr);
    EXPECT_EQ(filetest::text(name), "a-folder");
    EXPECT_TRUE(pb.ioFlAttrib & kioFlAttribDirMask);
    // For a folder, ioDrNmFls counts its items: just "inner".
    EXPECT_EQ(pb.ioDrNmFls, 1);
    EXPECT_EQ(pb.ioDirID, dirIDOf(root / "Contents/MacOS/a-folder"));
    EXPECT_EQ(pb.ioDrParID, macOSDir);

    // The previous call overwrote ioDirID with a-folder's ID, so the folder to search is put back
    // before each indexed call.
    pb.ioDirID = macOSDir;
    pb.ioFDirIndex = 2;
    ASSERT_EQ(PBGetCatInfoSync(&pb), noErr);
    EXPECT_EQ(filetest::text(name), "b-file");
    EXPECT_FALSE(pb.ioFlAttrib & kioFlAttribDirMask);
    EXPECT_EQ(pb.ioFlLgLen, 5);
    EXPECT_EQ(pb.ioFlRLgLen, 0);
    EXPECT_EQ(pb.ioFlParID, macOSDir);
    // For a file, ioDirID keeps the folder that was searched.
    EXPECT_EQ(pb.ioDirID, macOSDir);
    struct stat info {};
    ASSERT_EQ(stat((root / "Contents/MacOS/b-file").c_str(), &info), 0);
    // Mac dates count from an earlier epoch than st_mtime, so the host time is shifted by a fixed
    // offset.
    EXPECT_EQ(pb.ioFlMdDat, UInt32(info.st_mtime + 2082844800));

    ASSERT_EQ(symlink(root.path().c_str(), (root / "Contents/MacOS/c-link").c_str()), 0);
    pb.ioDirID = macOSDir;
    pb.ioFDirIndex = 3;
    ASSERT_EQ(PBGetCatInfoSync(&pb), noErr);
    EXPECT_EQ(filetest::text(name), "c-link");
    EXPECT_FALSE(pb.ioFlAttrib & kioFlAttribDirMask) << "a link to a folder is an item, not a folder";
    // A link is described as a file of type 'slnk', whatever it points to.
    EXPECT_EQ(pb.ioFlFndrInfo.fdType, OSType('slnk'));

    pb.ioDirID = macOSDir;
    pb.ioFDirIndex = 4;
    // Past the last item the result is fnfErr.
    EXPECT_EQ(PBGetCatInfoSync(&pb), fnfErr);

    // A Pascal string literal: the length byte 6, then the name.
    Str255 fileName = "\x06" "b-file";
    CInfoPBRec byName = catInfo(fileName, macOSDir);
    ASSERT_EQ(PBGetCatInfoSync(&byName), noErr);
    EXPECT_EQ(byName.ioFlLgLen, 5);

    // Index -1 describes the folder itself and fills in its own name.
    CInfoPBRec self = catInfo(name, macOSDir, -1);
    ASSERT_EQ(PBGetCatInfoSync(&self), noErr);
    EXPECT_EQ(filetest::text(name), "MacOS");
    EXPECT_EQ(self.ioDrDirID, macOSDir);
    // Counts a-folder, b-file and c-link.
    EXPECT_EQ(self.ioDrNmFls, 3);
}

// Another program changes a folder while it is read by index.
TEST_F(FileManagerTest, IndexedCatalogInfoFollowsAFolderChangedMeanwhile)
{
    std::string folder = root / "Contents/MacOS";
    filetest::writeFile(folder + "/a", "");
    filetest::writeFile(folder + "/c", "");
    auto nameAt = [&](long dirID, SInt16 index) {
        Str255 name{};
        CInfoPBRec pb = catInfo(name, dirID, index);
        OSErr err = PBGetCatInfoSync(&pb);
        return err == noErr ? filetest::text(name) : "error " + std::to_string(err);
    };
    // Reading index 1 lists the folder once.
    EXPECT_EQ(nameAt(macOSDir, 1), "a");
    ASSERT_EQ(unlink((folder + "/c").c_str()), 0);
    filetest::writeFile(folder + "/b", "");
    filetest::writeFile(folder + "/d", "");
    // The listing after c's removal holds a, b, d; b is at index 2.
    EXPECT_EQ(nameAt(macOSDir, 2), "b") << "c has gone: the folder is read again";
    filetest::writeFile(folder + "/e", "");
    // e was written after that listing, yet index 3 is still d from it.
    EXPECT_EQ(nameAt(macOSDir, 3), "d");
    // Index 4 lies past the three-item listing, so the folder is read again and e is found.
    EXPECT_EQ(nameAt(macOSDir, 4), "e") << "past the end of its listing the folder is read again";
    // -43 is fnfErr: past the end even of the new listing.
    EXPECT_EQ(nameAt(macOSDir, 5), "error -43");

    ASSERT_EQ(mkdir((folder + "/Sub").c_str(), 0777), 0);
    filetest::writeFile(folder + "/Sub/x", "");
    filetest::writeFile(folder + "/Sub/y", "");
    long sub = dirIDOf(folder + "/Sub");
    EXPECT_EQ(nameAt(sub, 1), "x");
    std::filesystem::remove_all(folder + "/Sub");
    // -120 is dirNFErr, for any index once the folder is gone.
    EXPECT_EQ(nameAt(sub, 2), "error -120") << "the folder itself has gone";
    EXPECT_EQ(nameAt(sub, 1), "error -120");
}

// A folder read again is listed again only where it has changed since, and
// its change time tells that even where the folder's modification date has
// been put back. The folders are left a few seconds first: one changed
// within the same tick of the file system's clock would always be listed anew.
TEST_F(FileManagerTest, AFolderUnchangedForAWhileShowsEveryChangeMadeAfterItWasListed)
{
    struct Case {
        const char* what;
        std::function<void(const std::string&)> change;
        std::vector<std::string> names;
        OSType firstType;
    };
    // Restores access and modification times after the change, so only the change time can tell
    // that the folder changed.
    auto putDateBack = [](const std::string& folder, const std::function<void()>& change) {
        struct stat before {};
        ASSERT_EQ(stat(folder.c_str(), &before), 0);
        change();
        struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
    };
    // The metadata case adds "._a": it is not listed as an item, but its Finder information shows
    // as a's type.
    const Case cases[] = {
        {"an item added", [](const std::string& f) { filetest::writeFile(f + "/b", ""); }, {"a", "b", "c"}, 0},
        {"an item removed", [](const std::string& f) { ASSERT_EQ(unlink((f + "/c").c_str()), 0); }, {"a"}, 0},
        {"an item added, the folder's date put back",
         [&](const std::string& f) { putDateBack(f, [&] { filetest::writeFile(f + "/b", ""); }); },
         {"a", "b", "c"},
         0},
        {"metadata put beside an item",
         [](const std::string& f) {
             appledouble::writeBeside(f + "/a", {{appledouble::kFinderInfo, appledouble::finderInfo("TEXTdslx")}});
         },
         {"a", "c"},
         OSType('TEXT')},
    };
    // Every folder is made before the one wait, so the test waits once for all cases.
    std::vector<std::string> folders;
    for (size_t i = 0; i < std::size(cases); ++i) {
        folders.push_back(root / ("Contents/Settled" + std::to_string(i)));
        ASSERT_EQ(mkdir(folders.back().c_str(), 0777), 0);
        filetest::writeFile(folders.back() + "/a", "");
        filetest::writeFile(folders.back() + "/c", "");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(3100));

    auto listed = [&](long dirID) {
        Str255 name{};
        CInfoPBRec self = catInfo(name, dirID, -1);
        EXPECT_EQ(PBGetCatInfoSync(&self), noErr);
        std::vector<std::string> names;
        // Lists until the first error, which past the last item is fnfErr.
        for (SInt16 index = 1;; ++index) {
            CInfoPBRec pb = catInfo(name, dirID, index);
            if (PBGetCatInfoSync(&pb) != noErr)
                break;
            names.push_back(filetest::text(name));
        }
        EXPECT_EQ(self.ioDrNmFls, names.size()) << "the count and the listing agree";
        return names;
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        long id = dirIDOf(folders[i]);
        // The first listing comes before the change, so the second must detect that the folder
        // changed.
        EXPECT_EQ(listed(id), (std::vector<std::string>{"a", "c"}));
        cases[i].change(folders[i]);
        EXPECT_EQ(listed(id), cases[i].names);
        Str255 name{};
        CInfoPBRec first = catInfo(name, id, 1);
        ASSERT_EQ(PBGetCatInfoSync(&first), noErr);
        EXPECT_EQ(first.ioFlFndrInfo.fdType, cases[i].firstType);
    }
}

// A folder held open that another program renames keeps its ID; once it is
// deleted the ID is gone, even where a new folder takes its old name.
TEST_F(FileManagerTest, AFolderRenamedByAnotherProgramKeepsItsID)
{
    std::string folder = root / "Contents/MacOS";
    ASSERT_EQ(mkdir((folder + "/Old").c_str(), 0777), 0);
    filetest::writeFile(folder + "/Old/inside", "x");
    long id = dirIDOf(folder + "/Old");
    Str255 name{};
    CInfoPBRec pb = catInfo(name, id, 1);
    // Reading by index holds the folder open.
    ASSERT_EQ(PBGetCatInfoSync(&pb), noErr);

    ASSERT_EQ(rename((folder + "/Old").c_str(), (folder + "/New").c_str()), 0);
    EXPECT_EQ(platform::folderPath(vRefNum, id), folder + "/New");
    long created = 0;
    // DirCreate by ID lands in the renamed folder.
    EXPECT_EQ(DirCreate(vRefNum, id, Pascal("Made"), &created), noErr);
    EXPECT_TRUE(filetest::exists(folder + "/New/Made"));
    // The previous call overwrote fields, so the block is made anew.
    pb = catInfo(name, id, 1);
    ASSERT_EQ(PBGetCatInfoSync(&pb), noErr);
    EXPECT_EQ(filetest::text(name), "Made");

    std::filesystem::remove_all(folder + "/New");
    ASSERT_EQ(mkdir((folder + "/New").c_str(), 0777), 0);
    // The folder of the ID was deleted; the new one of the same name does not inherit the ID.
    EXPECT_EQ(platform::folderPath(vRefNum, id), "");
    EXPECT_EQ(DirCreate(vRefNum, id, Pascal("Made"), &created), dirNFErr);
    EXPECT_NE(dirIDOf(folder + "/New"), id);
}

// More folders in use than are held open: one closed to make room is opened
// again by its path, and only if the folder there is still the same one.
TEST_F(FileManagerTest, FoldersBeyondThoseHeldOpenAreOpenedAgainByPath)
{
    std::string folder = root / "Contents/MacOS";
    std::vector<long> ids;
    for (int i = 0; i < 100; ++i) {
        std::string sub = folder + "/F" + std::to_string(i);
        ASSERT_EQ(mkdir(sub.c_str(), 0777), 0);
        filetest::writeFile(sub + "/file" + std::to_string(i), "");
        ids.push_back(dirIDOf(sub));
    }
    auto firstName = [&](long dirID) {
        Str255 name{};
        CInfoPBRec pb = catInfo(name, dirID, 1);
        OSErr err = PBGetCatInfoSync(&pb);
        return err == noErr ? filetest::text(name) : "error " + std::to_string(err);
    };
    // Reading each of the 100 folders in turn forces earlier ones to be closed to make room.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(firstName(ids[size_t(i)]), "file" + std::to_string(i));

    // Folder 0, closed by now, is opened again by its path.
    EXPECT_EQ(firstName(ids[0]), "file0");
    std::filesystem::remove_all(folder + "/F1");
    ASSERT_EQ(mkdir((folder + "/F1").c_str(), 0777), 0);
    // F1 was replaced by a new folder at the same path, which reopening by path detects.
    EXPECT_EQ(firstName(ids[1]), "error -120") << "a new folder of the old name is not the folder of the ID";
}

TEST_F(FileManagerTest, SetCatInfoWritesFinderInfoAndModificationDate)
{
    filetest::writeFile(root / "Contents/MacOS/file", "x");
    Str255 fileName = "\x04" "file";
    CInfoPBRec pb = catInfo(fileName, macOSDir);
    ASSERT_EQ(PBGetCatInfoSync(&pb), noErr);
    pb.ioFlFndrInfo.fdType = 'adrp';
    pb.ioFlFndrInfo.fdFlags = kIsAlias;
    pb.ioFlMdDat = 3000000000u;
    // PBSetCatInfo finds the item through ioDirID, set again to the folder holding it.
    pb.ioDirID = macOSDir;
    ASSERT_EQ(PBSetCatInfoSync(&pb), noErr);

    CInfoPBRec again = catInfo(fileName, macOSDir);
    ASSERT_EQ(PBGetCatInfoSync(&again), noErr);
    EXPECT_EQ(again.ioFlFndrInfo.fdType, OSType('adrp'));
    EXPECT_EQ(again.ioFlFndrInfo.fdFlags, kIsAlias);
    // The date is stored and read back exactly.
    EXPECT_EQ(again.ioFlMdDat, 3000000000u);
}

} // namespace
