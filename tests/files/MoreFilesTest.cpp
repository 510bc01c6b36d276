// The file-system utilities: copying one file, deleting a tree, lookups.

#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "FileTestSupport.h"
#include "files/FileActivity.h"
#include "files/Files.h"
#include "files/Folders.h"
#include "files/MoreFiles.h"
#include "support/AppleDoubleFiles.h"

using filetest::catalogInfo;
using filetest::Pascal;
using filetest::TempFolder;

namespace {

std::string metadataEntry(const std::string& path, uint32_t id)
{
    return appledouble::entryBeside(path, id).value_or("<none>");
}

// Lists a host folder's names without "." and "..", in readdir's order, which is why callers sort
// before comparing whole lists; a folder that cannot be opened gives an empty list.
std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* listing = opendir(folder.c_str());
    // The condition both guards a null listing and stops at readdir's null at the end of the
    // folder.
    while (dirent* entry = listing ? readdir(listing) : nullptr) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    if (listing)
        closedir(listing);
    return names;
}

// Each test gets a fresh temporary root exported as PLATFORM_ROOT, with empty src and dst folders
// whose directory IDs are resolved once in SetUp and then used by every copy and lookup.
class MoreFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The variable must be set before any folder lookup, so that locateFolder resolves paths
        // within this test's root; the final 1 replaces a value left from before.
        setenv("PLATFORM_ROOT", root.path().c_str(), 1);
        ASSERT_EQ(mkdir((root / "src").c_str(), 0777), 0);
        ASSERT_EQ(mkdir((root / "dst").c_str(), 0777), 0);
        // The IDs are looked up only after mkdir, because locateFolder needs the host folders to
        // exist.
        srcDir = dirIDOf(root / "src");
        dstDir = dirIDOf(root / "dst");
    }
    // Unset so the next test's SetUp starts without this test's root.
    void TearDown() override { unsetenv("PLATFORM_ROOT"); }

    // Maps a host path to its emulated directory ID through locateFolder, discarding the volume
    // number; on failure the expectation records the path and the test goes on with the zero ID.
    long dirIDOf(const std::string& hostPath)
    {
        SInt16 vRefNum = 0;
        long dirID = 0;
        EXPECT_EQ(platform::locateFolder(hostPath, &vRefNum, &dirID), noErr) << hostPath;
        return dirID;
    }

    // The catalog information of the first item of a folder, by index.
    OSErr readFirstItem(long dirID, Str255 name)
    {
        // Zero-initialised so every field the call does not set reads as zero.
        CInfoPBRec pb{};
        pb.ioNamePtr = name;
        // -1 is the volume number these tests use for the root's own volume, the value
        // DetermineVRefNum reports for volume 0.
        pb.ioVRefNum = -1;
        pb.ioDirID = dirID;
        // Index 1 asks for the first item by position, and the call writes its name into the
        // caller's buffer; in a folder with nothing listed the call returns fnfErr, which the
        // sweep test relies on.
        pb.ioFDirIndex = 1;
        return PBGetCatInfoSync(&pb);
    }

    // Copies an item of src: a null copyName keeps the source's name, preflight selects whether
    // room is checked before writing (as the full-disk test shows), and toVolume defaults to the
    // root's volume.
    OSErr copy(const char* name, long toDir, const char* copyName = nullptr, bool preflight = true,
               SInt16 toVolume = -1)
    {
        // copyAs must outlive the FileCopy call, so it is built here; it is passed only when
        // copyName is given, otherwise FileCopy gets a null name.
        Pascal copyAs(copyName ? copyName : "");
        return FileCopy(-1, srcDir, Pascal(name), toVolume, toDir, nullptr, copyName ? static_cast<ConstStr255Param>(copyAs) : nullptr, nullptr, 0,
                        preflight);
    }

    TempFolder root;
    long srcDir = 0;
    long dstDir = 0;
};

// An existing name in the destination gives dupFNErr in both preflight modes, whether it holds a
// file, receives a link, or is a dangling link.
TEST_F(MoreFilesTest, FileCopyNeverReplacesAnExistingItem)
{
    filetest::writeFile(root / "src/file", "new");
    ASSERT_EQ(symlink("target", (root / "src/link").c_str()), 0);
    filetest::writeFile(root / "dst/file", "old");
    filetest::writeFile(root / "dst/link", "old");
    // A dangling link that FileCopy followed would create /nonexistent, which is checked below.
    ASSERT_EQ(symlink("/nonexistent", (root / "dst/dangling").c_str()), 0);
    for (bool preflight : {true, false}) {
        EXPECT_EQ(copy("file", dstDir, nullptr, preflight), dupFNErr) << preflight;
        EXPECT_EQ(copy("link", dstDir, nullptr, preflight), dupFNErr) << "a link onto an item, " << preflight;
        EXPECT_EQ(copy("file", dstDir, "dangling", preflight), dupFNErr) << "not even a dangling link is replaced";
    }
    EXPECT_EQ(filetest::readFile(root / "dst/file"), "old");
    EXPECT_EQ(filetest::readFile(root / "dst/link"), "old");
    EXPECT_FALSE(filetest::exists("/nonexistent"));
    // Exactly the three items made above (file, link, dangling) remain, so no temporary item of a
    // refused copy survives.
    EXPECT_EQ(namesIn(root / "dst").size(), 3u) << "no unfinished copy is left";
}

// A user without root's rights copies as well: the unnamed copy is linked
// under its name another way.
TEST_F(MoreFilesTest, FileCopyWorksForAnotherUserToo)
{
    // Switching to another user needs root, so unprivileged runs skip.
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can act as another user here";
    // 0755 lets the other user pass through the root and read src, and 0777 lets it create items
    // in dst.
    ASSERT_EQ(chmod(root.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod((root / "dst").c_str(), 0777), 0);
    filetest::writeFile(root / "src/file", "data");
    appledouble::writeBeside(root / "src/file", {{appledouble::kResourceFork, "fork"}});
    // The child switches user and copies twice, the first copy expected to succeed and the second
    // to be refused as a duplicate; its exit status carries the outcome back, since expectations
    // failed in a child would not reach the parent's test result.
    pid_t child = fork();
    if (child == 0) {
        // setgid must come before setuid: once setuid drops root, the process can no longer change
        // its group.
        bool copied = setgid(65534) == 0 && setuid(65534) == 0 && copy("file", dstDir) == noErr &&
                      copy("file", dstDir) == dupFNErr;
        // _exit ends the child without running the parent's exit handlers or test teardown a
        // second time.
        _exit(copied ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(filetest::readFile(root / "dst/file"), "data");
    EXPECT_EQ(metadataEntry(root / "dst/file", appledouble::kResourceFork), "fork");
    struct stat info {};
    ASSERT_EQ(stat((root / "dst/file").c_str(), &info), 0);
    // The copy is owned by the user that made it, not by root.
    EXPECT_EQ(info.st_uid, 65534u);
}

// Items other than files, folders and links are refused at once, never
// opened: opening a named pipe to read waits for a writer that never comes.
TEST_F(MoreFilesTest, FileCopyRefusesOtherKindsOfItemsWithoutOpeningThem)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root makes devices here";
    // Three kinds of item that are neither file, folder nor link: a named pipe, a character device
    // and a socket.
    ASSERT_EQ(mkfifo((root / "src/pipe").c_str(), 0666), 0);
    ASSERT_EQ(mknod((root / "src/device").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string socketPath = root / "src/socket";
    // sun_path must also hold the terminating zero, hence the strict comparison before strcpy.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    // bind creates the socket's file in src.
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    for (const char* name : {"pipe", "device", "socket"}) {
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(copy(name, dstDir), afpObjectTypeErr) << name;
        // The one-second bound catches a copy that blocked while opening the pipe.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << name;
        SInt16 refNum = 0;
        FSSpec spec{};
        ASSERT_EQ(FSMakeFSSpec(-1, srcDir, Pascal(name), &spec), noErr);
        // Opening the data fork directly is refused with the same error, again without blocking.
        EXPECT_EQ(FSpOpenDF(&spec, fsRdPerm, &refNum), afpObjectTypeErr) << name;
    }
    // Closing the socket leaves its file in src; only dst is checked to be empty.
    close(listening);
    EXPECT_TRUE(namesIn(root / "dst").empty());
}

// A copy killed halfway leaves a partial item, hidden from listings; the
// next copy into its folder removes it, unless its process still runs.
TEST_F(MoreFilesTest, FileCopySweepsWhatKilledCopiesLeftInItsFolder)
{
    // Once waitpid has reaped it, the child's ID names a process that has ended.
    pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    waitpid(ended, nullptr, 0);
    // A partial item's name is "._._partial." followed by a process ID and another number; one
    // belongs to the ended child, the other to this test's parent, which is still running.
    std::string left = "._._partial." + std::to_string(ended) + ".7";
    std::string running = "._._partial." + std::to_string(getppid()) + ".7";
    filetest::writeFile(root / ("dst/" + left), "half a file");
    filetest::writeFile(root / ("dst/" + running), "being written");
    filetest::writeFile(root / "src/file", "data");
    Str255 name{};
    // Neither partial item is listed, so the indexed read of dst finds no first item.
    EXPECT_EQ(readFirstItem(dstDir, name), fnfErr) << "partial items are not listed";

    // This copy into dst is what sweeps the folder.
    ASSERT_EQ(copy("file", dstDir), noErr);
    std::vector<std::string> names = namesIn(root / "dst");
    std::sort(names.begin(), names.end());
    // Only the running process's partial item survives beside the copy; after sorting it comes
    // first because '.' sorts before 'f'.
    EXPECT_EQ(names, (std::vector<std::string>{running, "file"}));
}

// Metadata of an item that has gone does not pass to the copy that takes its
// name; an existing item keeps its own.
TEST_F(MoreFilesTest, FileCopyTouchesNoMetadataButItsOwn)
{
    filetest::writeFile(root / "src/plain", "plain");
    // Modified before it was born as far as the host's clocks go, so its
    // creation date is its modification date, which the copy keeps without
    // a metadata file of its own, however slowly it was written.
    const struct timespec lastYear[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 365 * 24 * 3600, 0}};
    // Only the modification time is set, a year back; the access time is left as it is.
    ASSERT_EQ(utimensat(AT_FDCWD, (root / "src/plain").c_str(), lastYear, 0), 0);
    // Metadata for a dst/plain that does not exist; the copy of plain must not take it over.
    appledouble::writeBeside(root / "dst/plain", {{appledouble::kResourceFork, "left behind"}});
    // A "._" name that is an ordinary file, not metadata, must survive the copy.
    filetest::writeFile(root / "dst/._notes", "a file of someone's own, no metadata");
    ASSERT_EQ(copy("plain", dstDir), noErr);
    // A resource fork length of 0 shows the leftover entry was not adopted.
    EXPECT_EQ(catalogInfo(-1, dstDir, "plain").ioFlRLgLen, 0);
    EXPECT_FALSE(filetest::exists(root / "dst/._plain"));
    EXPECT_TRUE(filetest::exists(root / "dst/._notes"));

    filetest::writeFile(root / "src/forked", "new");
    appledouble::writeBeside(root / "src/forked", {{appledouble::kResourceFork, "new fork"}});
    // Leftover metadata beside a name that is free in dst; the copy must bring its own fork
    // instead.
    appledouble::writeBeside(root / "dst/forked", {{appledouble::kResourceFork, "left behind"}});
    ASSERT_EQ(copy("forked", dstDir), noErr);
    EXPECT_EQ(metadataEntry(root / "dst/forked", appledouble::kResourceFork), "new fork");

    // Here dst/mine exists with data and fork, so the copy is refused and both stay unchanged.
    filetest::writeFile(root / "dst/mine", "mine");
    appledouble::writeBeside(root / "dst/mine", {{appledouble::kResourceFork, "my fork"}});
    filetest::writeFile(root / "src/mine", "theirs");
    appledouble::writeBeside(root / "src/mine", {{appledouble::kResourceFork, "their fork"}});
    EXPECT_EQ(copy("mine", dstDir), dupFNErr);
    EXPECT_EQ(filetest::readFile(root / "dst/mine"), "mine");
    EXPECT_EQ(metadataEntry(root / "dst/mine", appledouble::kResourceFork), "my fork");
}

// Names of up to 255 bytes; a name so long that the metadata's name, two
// bytes longer, cannot stand on disk takes no metadata, and says so.
TEST_F(MoreFilesTest, NamesUpTo255BytesAndTheMetadataTheyCanHold)
{
    // 255 bytes is the longest name; 253 bytes plus the two-byte "._" of a metadata name also
    // comes to 255.
    std::string longest(255, 'n');
    std::string roomForMetadata(253, 'm');
    filetest::writeFile(root / ("src/" + longest), "data");
    filetest::writeFile(root / ("src/" + roomForMetadata), "data");
    appledouble::writeBeside(root / ("src/" + roomForMetadata), {{appledouble::kResourceFork, "fork"}});

    ASSERT_EQ(copy(longest.c_str(), dstDir), noErr);
    EXPECT_EQ(filetest::readFile(root / ("dst/" + longest)), "data");
    ASSERT_EQ(copy(roomForMetadata.c_str(), dstDir), noErr);
    // 4 is the length of the "fork" resource fork carried into the metadata file.
    EXPECT_EQ(catalogInfo(-1, dstDir, roomForMetadata).ioFlRLgLen, 4);
    // A 254-byte copy name would give a 256-byte metadata name, so a source with a fork cannot be
    // copied under it.
    EXPECT_EQ(copy(roomForMetadata.c_str(), dstDir, longest.substr(1).c_str()), bdNamErr)
        << "the fork cannot go beside a copy of 254 bytes";
    // The refused copy leaves no data file under that name either.
    EXPECT_FALSE(filetest::exists(root / ("dst/" + longest.substr(1))));
    // Locking a file needs its metadata, which a 255-byte name cannot have.
    EXPECT_EQ(HSetFLock(-1, dstDir, Pascal(longest)), bdNamErr);

    long created = 0;
    // A 253-byte folder and a 255-byte one are both created, as folders take no metadata.
    EXPECT_EQ(DirCreate(-1, dstDir, Pascal(longest.substr(2)), &created), noErr);
    EXPECT_EQ(DirCreate(-1, srcDir, Pascal(std::string(255, 'f')), &created), noErr) << "a folder needs no metadata";
    FSSpec spec{};
    ASSERT_EQ(FSMakeFSSpec(-1, dstDir, Pascal(longest), &spec), noErr);
    // The spec keeps the full 255-byte name.
    EXPECT_EQ(filetest::text(spec.name), longest);
}

// A folder copy reads each file of a folder by index and copies it at once.
// The copy takes the file as it is when it is copied, whatever came between.
TEST_F(MoreFilesTest, FileCopyRightAfterACatalogReadCopiesTheFileAsItIsThen)
{
    // A case names what happens between the catalog read and the copy, the folder whose ID is
    // given to FileCopy, and the data expected in the copy.
    struct Case {
        const char* what;
        std::function<void()> between;
        const char* folder; // where FileCopy finds "file"
        std::string data;
    };
    // About 100 KB larger than the original, so a copy sized from the catalog read would miss most
    // of it.
    const std::string grown = "data" + std::string(100000, 'g');
    // The last case reads "file" in src but gives FileCopy otherDir, so the copy must come from
    // other/file, not from the item that was read.
    const Case cases[] = {
        {"nothing", [] {}, "src", "data"},
        {"data appended on the host", [&] { filetest::writeFile(root / "src/file", grown); }, "src", grown},
        {"locked through the File Manager", [&] { ASSERT_EQ(HSetFLock(-1, srcDir, Pascal("file")), noErr); },
         "src", "data"},
        {"the same name in another folder", [] {}, "other", "other"},
    };
    ASSERT_EQ(mkdir((root / "other").c_str(), 0777), 0);
    long otherDir = dirIDOf(root / "other");
    filetest::writeFile(root / "other/file", "other");
    appledouble::writeBeside(root / "other/file", {{appledouble::kFileInfo, std::string("\0\0\0\1", 4)}});
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rewritten on each pass, data and metadata alike, so one case's growth or fork does not
        // carry into the next.
        filetest::writeFile(root / "src/file", "data");
        appledouble::writeBeside(root / "src/file", {{appledouble::kFinderInfo, appledouble::finderInfo("APPLdslx")},
                                                     {appledouble::kResourceFork, "fork"}});
        // A new destination folder per case, named 1 to 4, so no copy meets an existing name.
        std::string into = root / ("dst/" + std::to_string(++number));
        ASSERT_EQ(mkdir(into.c_str(), 0777), 0);
        Str255 name{};
        ASSERT_EQ(readFirstItem(srcDir, name), noErr);
        ASSERT_EQ(filetest::text(name), "file");
        c.between();

        long from = std::string(c.folder) == "src" ? srcDir : otherDir;
        // preflight is false here, so no room check runs between the read and the copy.
        ASSERT_EQ(FileCopy(-1, from, name, -1, dirIDOf(into), nullptr, nullptr, nullptr, 0, false), noErr);
        EXPECT_EQ(filetest::readFile(into + "/file"), c.data);
        CInfoPBRec copied = catalogInfo(-1, dirIDOf(into), "file");
        // Holds for the locked case too: the lock does not pass to the copy.
        EXPECT_FALSE(copied.ioFlAttrib & kioFlAttribLockedMask) << "a copy is not locked";
        bool fromSource = std::string(c.folder) == "src";
        EXPECT_EQ(copied.ioFlFndrInfo.fdType, fromSource ? OSType('APPL') : OSType(0));
        EXPECT_EQ(metadataEntry(into + "/file", appledouble::kResourceFork), fromSource ? "fork" : "<none>");
        // The unlock must succeed whether or not the case locked the file, so the next pass can
        // rewrite src/file.
        EXPECT_EQ(HRstFLock(-1, srcDir, Pascal("file")), noErr);
    }
}

TEST_F(MoreFilesTest, FileCopyErrors)
{
    filetest::writeFile(root / "src/file", "x");
    filetest::writeFile(root / "dst/plain", "x");
    EXPECT_EQ(copy("missing", dstDir), fnfErr);
    // The sixth argument names a folder inside dstDir; an existing file or an absent item there
    // gives dirNFErr.
    EXPECT_EQ(FileCopy(-1, srcDir, Pascal("file"), -1, dstDir, Pascal("plain"), nullptr, nullptr, 0, true), dirNFErr)
        << "the destination must be a folder";
    EXPECT_EQ(FileCopy(-1, srcDir, Pascal("file"), -1, dstDir, Pascal("absent"), nullptr, nullptr, 0, true), dirNFErr);
    // ".." is refused as a copy name.
    EXPECT_EQ(copy("file", dstDir, ".."), bdNamErr);
}

TEST_F(MoreFilesTest, FileCopyRecreatesASymbolicLink)
{
    // The link's target is relative and points nowhere that exists; the copy must keep the text as
    // it is.
    ASSERT_EQ(symlink("../elsewhere/target", (root / "src/link").c_str()), 0);
    ASSERT_EQ(copy("link", dstDir), noErr);
    // readlink does not add a terminating zero, so the buffer starts zeroed and at most 63 bytes
    // are read.
    char target[64] = {};
    ASSERT_GT(readlink((root / "dst/link").c_str(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "../elsewhere/target");
}

// A host file system of its own, mounted in the root for one test: another
// volume of the emulated machine.
class MountedVolumeTest : public MoreFilesTest {
protected:
    // Creates root/folder, mounts a file system of this type there (the type also serving as
    // source) and resolves its volume and directory ID; a refused mount skips the test.
    void mountVolume(const char* type, const char* options, const char* folder = "small")
    {
        small = root / folder;
        ASSERT_EQ(mkdir(small.c_str(), 0777), 0);
        if (mount(type, small.c_str(), type, 0, options) != 0)
            GTEST_SKIP() << "mounting a " << type << " is not permitted here";
        // Set only after a successful mount, so TearDown never unmounts what was not mounted.
        mounted = true;
        ASSERT_EQ(platform::locateFolder(small, &smallVolume, &smallDir), noErr);
    }
    void TearDown() override
    {
        // MNT_DETACH detaches the mount even while something still uses it; the base TearDown then
        // unsets PLATFORM_ROOT.
        if (mounted)
            umount2(small.c_str(), MNT_DETACH);
        MoreFilesTest::TearDown();
    }

    // Host path of the mounted folder, and below its emulated volume and directory ID.
    std::string small;
    bool mounted = false;
    SInt16 smallVolume = 0;
    long smallDir = 0;
};

// A small tmpfs that a copy fills up halfway through.
class FullDiskTest : public MountedVolumeTest {
protected:
    void SetUp() override
    {
        MountedVolumeTest::SetUp();
        // 256 KiB, smaller than the 1 MiB file the full-disk test copies.
        mountVolume("tmpfs", "size=256k");
    }
};

// The applications folder on a file system of its own.
class ApplicationsVolumeTest : public MountedVolumeTest {
protected:
    void SetUp() override
    {
        MountedVolumeTest::SetUp();
        // Mounting at root/Applications puts the applications folder on a volume of its own.
        mountVolume("tmpfs", "size=256k", "Applications");
    }
};

TEST_F(ApplicationsVolumeTest, SystemFolderOnAMountIsThatVolumesRoot)
{
    SInt16 vRefNum = 0;
    long dirID = 0;
    ASSERT_EQ(FindFolder(kOnAppropriateDisk, kApplicationsFolderType, kDontCreateFolder, &vRefNum, &dirID), noErr);
    EXPECT_EQ(vRefNum, smallVolume);
    EXPECT_EQ(dirID, fsRtDirID);
    UInt32 blockSize = 0;
    UInt64 freeBytes = 0;
    ASSERT_EQ(XGetVolumeInfoNoName(nullptr, vRefNum, &blockSize, &freeBytes), noErr);
    EXPECT_LE(freeBytes, 256u * 1024u) << "the room of the mounted file system, not of the root's";
}

// The copy of a file with a resource fork of 1 MB, Finder information, a
// comment, a creation date of its own and a lock, into a folder of the disk
// the tests run on or of another file system mounted there.
class CopyDestinationTest : public MountedVolumeTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        MountedVolumeTest::SetUp();
        // "disk" points the destination at dst on the root's volume; other parameters mount that
        // file system type at root/small.
        if (std::string(GetParam()) == "disk") {
            small = root / "dst";
            smallVolume = -1;
            smallDir = dstDir;
        } else {
            mountVolume(GetParam(), "");
        }
    }
};

TEST_P(CopyDestinationTest, FileCopyCarriesDataForkAndMetadataButNotTheModeNorTheLock)
{
    std::string source = root / "src/tool";
    filetest::writeFile(source, std::string(100000, 'd'));
    std::string fork;
    // Fills the fork to 1 MiB (1048576 bytes) with bytes computed from the index, so a truncated
    // or shifted copy fails the comparison.
    for (unsigned i = 0; fork.size() < 1024 * 1024; ++i)
        fork += char(i * 7919u >> 3);
    std::string dates;
    // Four 4-byte fields; only the first, the creation date, is checked.
    appledouble::put(dates, 0x10000000, 4); // created 268435456 seconds after 2000
    appledouble::put(dates, 0, 4);
    appledouble::put(dates, 0x80000000, 4);
    appledouble::put(dates, 0x80000000, 4);
    appledouble::writeBeside(source, {{appledouble::kFinderInfo, appledouble::finderInfo("APPLdslx")},
                                      {appledouble::kComment, "a comment"},
                                      {appledouble::kDates, dates},
                                      {appledouble::kResourceFork, fork}});
    // The source is locked, given mode 0751 and a modification time of 1000000000; the copy must
    // keep the time but neither the mode nor the lock.
    ASSERT_EQ(HSetFLock(-1, srcDir, Pascal("tool")), noErr);
    ASSERT_EQ(chmod(source.c_str(), 0751), 0);
    struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), times, 0), 0);

    // The copy is named "copy" and sent to the parameter's volume and folder.
    ASSERT_EQ(copy("tool", smallDir, "copy", true, smallVolume), noErr);
    std::string copied = small + "/copy";
    EXPECT_EQ(filetest::readFile(copied), filetest::readFile(source));
    EXPECT_TRUE(metadataEntry(copied, appledouble::kResourceFork) == fork) << "the fork, byte for byte";
    for (uint32_t id : {appledouble::kFinderInfo, appledouble::kComment})
        EXPECT_EQ(metadataEntry(copied, id), metadataEntry(source, id)) << id;
    struct stat info {};
    ASSERT_EQ(stat(copied.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
    // umask has no read-only form, so it is set to 0 and at once restored to read the current
    // mask.
    mode_t mask = umask(0);
    umask(mask);
    // With a mask of 022, for example, the copy's mode is 0644.
    EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask) << "a copy gets the default mode";
    std::vector<std::string> names = namesIn(small);
    std::sort(names.begin(), names.end());
    // Exactly the data file and its metadata file remain.
    EXPECT_EQ(names, (std::vector<std::string>{"._copy", "copy"})) << "no partial copy is left";

    CInfoPBRec pb = catalogInfo(smallVolume, smallDir, "copy");
    ASSERT_EQ(pb.ioResult, noErr);
    // The fork's full 1048576 bytes are reported from the copy.
    EXPECT_EQ(pb.ioFlRLgLen, 1024 * 1024);
    EXPECT_EQ(pb.ioFlFndrInfo.fdType, OSType('APPL'));
    EXPECT_EQ(pb.ioFlFndrInfo.fdCreator, OSType('dslx'));
    // The created field written above reappears in ioFlCrDat shifted by the constant 3029529600.
    EXPECT_EQ(pb.ioFlCrDat, 3029529600u + 0x10000000u) << "the creation date is the source's";
    EXPECT_FALSE(pb.ioFlAttrib & kioFlAttribLockedMask) << "a copy is not locked";
}

// Each test of the suite runs once for the disk and once each for a tmpfs and a ramfs mount.
INSTANTIATE_TEST_SUITE_P(Volumes, CopyDestinationTest, ::testing::Values("disk", "tmpfs", "ramfs"));

TEST_F(FullDiskTest, NoPartialFileWhenTheDiskFillsUp)
{
    filetest::writeFile(root / "src/big", std::string(1024 * 1024, 'b'));
    // With preflight the copy is refused before writing; without it the write runs out of room;
    // both leave the mount empty.
    EXPECT_EQ(copy("big", smallDir, nullptr, true, smallVolume), dskFulErr) << "the room check refuses before writing";
    EXPECT_TRUE(namesIn(small).empty());
    EXPECT_EQ(copy("big", smallDir, nullptr, false, smallVolume), dskFulErr) << "the write itself runs out of room";
    EXPECT_TRUE(namesIn(small).empty()) << "nothing of the failed copy is left";

    filetest::writeFile(root / "src/little", "fits");
    // A four-byte file still fits after the failed copies, so no room is held by them.
    EXPECT_EQ(copy("little", smallDir, nullptr, true, smallVolume), noErr);
    EXPECT_EQ(filetest::readFile(small + "/little"), "fits");

    UInt32 blockSize = 0;
    UInt64 freeBytes = 0;
    // A separate host file system gets a volume number other than the root's -1.
    EXPECT_NE(smallVolume, -1) << "another host file system is another volume";
    ASSERT_EQ(XGetVolumeInfoNoName(nullptr, smallVolume, &blockSize, &freeBytes), noErr);
    struct statvfs info {};
    ASSERT_EQ(statvfs(small.c_str(), &info), 0);
    // Block size is the file system's fragment size, and free bytes are available fragments times
    // that size: 10 fragments of 4096 bytes give 40960.
    EXPECT_EQ(blockSize, info.f_frsize);
    EXPECT_EQ(freeBytes, UInt64(info.f_bavail) * info.f_frsize);
}

TEST_F(MoreFilesTest, DeleteDirectoryRemovesLockedItemsAndLinksButNothingOutside)
{
    ASSERT_EQ(mkdir((root / "outside").c_str(), 0777), 0);
    filetest::writeFile(root / "outside/keep", "keep");
    ASSERT_EQ(mkdir((root / "src/tree").c_str(), 0777), 0);
    ASSERT_EQ(mkdir((root / "src/tree/inner").c_str(), 0777), 0);
    filetest::writeFile(root / "src/tree/inner/locked", "x");
    long inner = dirIDOf(root / "src/tree/inner");
    // A locked file refuses HDelete on its own, yet DeleteDirectory must still remove it.
    ASSERT_EQ(HSetFLock(-1, inner, Pascal("locked")), noErr);
    EXPECT_EQ(HDelete(-1, inner, Pascal("locked")), fLckdErr);
    // Links to outside, one inside the tree and one beside it; deleting the tree removes the link,
    // never what it points to.
    ASSERT_EQ(symlink((root / "outside").c_str(), (root / "src/tree/inner/to-outside").c_str()), 0);
    ASSERT_EQ(symlink((root / "outside").c_str(), (root / "src/link-to-outside").c_str()), 0);

    // A link to a folder is not treated as a folder and stays in place.
    EXPECT_EQ(DeleteDirectory(-1, srcDir, Pascal("link-to-outside")), dirNFErr) << "a link is not a folder";
    EXPECT_TRUE(filetest::exists(root / "src/link-to-outside"));
    filetest::writeFile(root / "src/file", "x");
    EXPECT_EQ(DeleteDirectory(-1, srcDir, Pascal("file")), dirNFErr);
    EXPECT_TRUE(filetest::exists(root / "src/file"));
    // A missing name gives fnfErr rather than dirNFErr.
    EXPECT_EQ(DeleteDirectory(-1, srcDir, Pascal("missing")), fnfErr);

    EXPECT_EQ(DeleteDirectory(-1, srcDir, Pascal("tree")), noErr);
    EXPECT_FALSE(filetest::exists(root / "src/tree"));
    EXPECT_EQ(filetest::readFile(root / "outside/keep"), "keep");
}

// File systems mounted for one test, unmounted at its end whatever happens.
class Mounts {
public:
    // Unmounts in reverse order, so a mount made inside an earlier one goes first.
    ~Mounts()
    {
        for (auto at = points_.rbegin(); at != points_.rend(); ++at)
            umount2(at->c_str(), MNT_DETACH);
    }
    // Records the point only on success, so the destructor unmounts only what this object mounted.
    bool mount(const std::string& source, const std::string& point, const char* type, unsigned long flags)
    {
        if (::mount(source.c_str(), point.c_str(), type, flags, nullptr) != 0)
            return false;
        points_.push_back(point);
        return true;
    }

private:
    std::vector<std::string> points_;
};

// A deletion stays on the folder's own file system: what is mounted inside
// the tree stays with everything under it, and the rest goes.
TEST_F(MoreFilesTest, DeleteDirectoryLeavesWhatIsMountedInsideTheTree)
{
    // Folders for a tmpfs inside the tree, a bind mount inside the tree, the bound source outside,
    // and a mount point directly in src.
    for (const char* folder : {"src/tree", "src/tree/inner", "src/tree/inner/volume", "src/tree/bound", "outside",
                               "src/mounted"})
        ASSERT_EQ(mkdir((root / folder).c_str(), 0777), 0);
    filetest::writeFile(root / "src/tree/a", "a");
    filetest::writeFile(root / "src/tree/inner/b", "b");
    filetest::writeFile(root / "outside/safe", "safe");
    // The mount point's metadata lives beside it in inner, on the tree's own file system; inner
    // cannot go while it holds the mount, so the entry must stay.
    appledouble::writeBeside(root / "src/tree/inner/volume", {{appledouble::kComment, "the volume's own"}});
    Mounts mounts;
    // Any refused mount skips the test, and mounts already made are undone by the destructor of
    // mounts.
    if (!mounts.mount("tmpfs", root / "src/tree/inner/volume", "tmpfs", 0) ||
        !mounts.mount(root / "outside", root / "src/tree/bound", nullptr, MS_BIND) ||
        !mounts.mount("tmpfs", root / "src/mounted", "tmpfs", 0))
        GTEST_SKIP() << "mounting is not permitted here";
    filetest::writeFile(root / "src/tree/inner/volume/kept", "kept");
    filetest::writeFile(root / "src/mounted/kept", "kept");

    // fBsyErr reports that folders holding mount points stayed, while files on the tree's own file
    // system below are removed.
    EXPECT_EQ(DeleteDirectory(-1, srcDir, Pascal("tree")), fBsyErr);
    EXPECT_EQ(filetest::readFile(root / "src/tree/inner/volume/kept"), "kept");
    EXPECT_EQ(filetest::readFile(root / "outside/safe"), "safe");
    // The bind mount still shows outside's untouched content.
    EXPECT_EQ(filetest::readFile(root / "src/tree/bound/safe"), "safe");
    EXPECT_EQ(metadataEntry(root / "src/tree/inner/volume", appledouble::kComment), "the volume's own");
    EXPECT_FALSE(filetest::exists(root / "src/tree/a"));
    EXPECT_FALSE(filetest::exists(root / "src/tree/inner/b"));

    // A folder that is itself a mount point gives fBsyErr too, and its content stays.
    EXPECT_EQ(DeleteDirectory(-1, srcDir, Pascal("mounted")), fBsyErr) << "a folder that is itself a mount point";
    EXPECT_EQ(filetest::readFile(root / "src/mounted/kept"), "kept");
}

TEST_F(MoreFilesTest, LookupsOfItemsAndFolders)
{
    filetest::writeFile(root / "src/file", "x");
    long dirID = 0;
    Boolean isDirectory = true;
    // isDirectory starts true so a call that did not set it would fail the next check.
    ASSERT_EQ(GetDirectoryID(-1, srcDir, Pascal("file"), &dirID, &isDirectory), noErr);
    EXPECT_EQ(dirID, srcDir) << "a file gives its folder's ID";
    EXPECT_FALSE(isDirectory);
    ASSERT_EQ(GetDirectoryID(-1, fsRtDirID, Pascal("dst"), &dirID, &isDirectory), noErr);
    EXPECT_EQ(dirID, dstDir);
    EXPECT_TRUE(isDirectory);
    // 77 is set so an output changed by the failing call would show.
    dirID = 77;
    EXPECT_EQ(GetDirectoryID(-1, srcDir, Pascal("missing"), &dirID, &isDirectory), fnfErr);
    EXPECT_EQ(dirID, 77) << "outputs untouched on an error";

    Str31 name{};
    ASSERT_EQ(GetDirName(-1, dstDir, name), noErr);
    EXPECT_EQ(filetest::text(name), "dst");
    SInt16 real = 0;
    // Volume 0 resolves to the default volume, -1; -99 names no volume and gives nsvErr.
    EXPECT_EQ(DetermineVRefNum(nullptr, 0, &real), noErr);
    EXPECT_EQ(real, -1);
    EXPECT_EQ(DetermineVRefNum(nullptr, -99, &real), nsvErr);
}

TEST_F(MoreFilesTest, FinderAttributesCommentAndLockCarriedFromItemToItem)
{
    filetest::writeFile(root / "src/from", "x");
    filetest::writeFile(root / "dst/to", "y");
    appledouble::writeBeside(root / "src/from", {{appledouble::kFinderInfo, appledouble::finderInfo("TEXTttxt")},
                                                 {appledouble::kComment, "note"}});
    appledouble::writeBeside(root / "dst/to", {{appledouble::kComment, "old note"},
                                               {appledouble::kResourceFork, "fork of its own"}});
    // Only the modification time is set; access time is omitted.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1200000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (root / "src/from").c_str(), times, 0), 0);
    ASSERT_EQ(HSetFLock(-1, srcDir, Pascal("from")), noErr);

    // The comment replaces "old note" on the destination.
    EXPECT_EQ(DTCopyComment(-1, srcDir, Pascal("from"), -1, dstDir, Pascal("to")), noErr);
    EXPECT_EQ(metadataEntry(root / "dst/to", appledouble::kComment), "note");
    // The final true asks that the lock be copied too.
    ASSERT_EQ(CopyFileMgrAttributes(-1, srcDir, Pascal("from"), -1, dstDir, Pascal("to"), true), noErr);

    CInfoPBRec pb = catalogInfo(-1, dstDir, "to");
    ASSERT_EQ(pb.ioResult, noErr);
    EXPECT_EQ(pb.ioFlFndrInfo.fdType, OSType('TEXT'));
    // ioFlMdDat is the host modification time plus 2082844800.
    EXPECT_EQ(pb.ioFlMdDat, UInt32(1200000000u + 2082844800u));
    EXPECT_TRUE(pb.ioFlAttrib & kioFlAttribLockedMask);
    // The creation date is the source's, read back through the same catalog call.
    EXPECT_EQ(pb.ioFlCrDat, catalogInfo(-1, srcDir, "from").ioFlCrDat);
    EXPECT_EQ(metadataEntry(root / "dst/to", appledouble::kResourceFork), "fork of its own")
        << "the item keeps the rest of its metadata";

    SInt16 refNum = 0;
    FSSpec spec{};
    ASSERT_EQ(FSMakeFSSpec(-1, dstDir, Pascal("to"), &spec), noErr);
    // A locked file refuses read-write opening; fsCurPerm opens it, but only to read.
    EXPECT_EQ(FSpOpenDF(&spec, fsRdWrPerm, &refNum), fLckdErr);
    ASSERT_EQ(FSpOpenDF(&spec, fsCurPerm, &refNum), noErr) << "the current permission opens a locked file to read";
    // count is the number of bytes to write; the write itself is refused with wrPermErr.
    long count = 1;
    EXPECT_EQ(FSWrite(refNum, &count, "z"), wrPermErr);
    FSClose(refNum);
}

// A worker thread that shows its progress yields inside FileCopy and
// DeleteDirectory, where the File Manager tells of an item, and the main
// thread may make calls of its own before the worker goes on. Here those
// calls reach more folders than the volume table keeps open, each holding an
// empty folder "tree": the copy and the deletion still end in their own
// folders, and no other folder loses or gains an item.
std::function<void()> callsInBetween;

// Installed as the file activity procedure: std::exchange empties callsInBetween before running
// it, so the calls run once per arming and activity reported while they run finds nothing to
// re-run.
void makeCallsInBetween(const std::string&)
{
    if (auto calls = std::exchange(callsInBetween, nullptr))
        calls();
}

TEST_F(MoreFilesTest, CallsMadeWhileACopyOrADeletionWaitsLeaveItsFoldersAsTheyWere)
{
    constexpr int kOtherFolders = 300;
    for (int i = 0; i < kOtherFolders; ++i) {
        std::string other = root / ("other" + std::to_string(i));
        ASSERT_EQ(mkdir(other.c_str(), 0777), 0);
        ASSERT_EQ(mkdir((other + "/tree").c_str(), 0777), 0);
    }
    // Each call resolves another folder's ID and makes a spec for the "tree" in it.
    auto callsOnOtherFolders = [&] {
        for (int i = 0; i < kOtherFolders; ++i) {
            FSSpec spec{};
            long dirID = dirIDOf(root / ("other" + std::to_string(i)));
            EXPECT_EQ(FSMakeFSSpec(-1, dirID, Pascal("tree"), &spec), noErr);
        }
    };
    // Every other folder must still hold exactly its "tree", neither removed by the deletion nor
    // joined by a copy.
    auto otherFoldersAsTheyWere = [&] {
        for (int i = 0; i < kOtherFolders; ++i) {
            std::string other = root / ("other" + std::to_string(i));
            std::vector<std::string> names = namesIn(other);
            EXPECT_EQ(names, std::vector<std::string>{"tree"}) << other;
        }
    };
    // The previous procedure is kept to be reinstalled at the end.
    platform::FileActivityProc previous = platform::SetFileActivityProc(&makeCallsInBetween);

    filetest::writeFile(root / "src/file", "data");
    appledouble::writeBeside(root / "src/file", {{appledouble::kResourceFork, "fork"}});
    // Armed again before each operation, since makeCallsInBetween disarms it on first use.
    callsInBetween = callsOnOtherFolders;
    EXPECT_EQ(copy("file", dstDir), noErr);
    EXPECT_EQ(filetest::readFile(root / "dst/file"), "data");
    EXPECT_EQ(metadataEntry(root / "dst/file", appledouble::kResourceFork), "fork");
    otherFoldersAsTheyWere();

    ASSERT_EQ(mkdir((root / "src/tree").c_str(), 0777), 0);
    for (const char* name : {"a", "b", "c"})
        filetest::writeFile(root / "src/tree/" + name, name);
    callsInBetween = callsOnOtherFolders;
    // The deletion of src/tree must remove only this tree, not any other folder's empty "tree"
    // reached by the calls in between.
    EXPECT_EQ(DeleteDirectory(-1, srcDir, Pascal("tree")), noErr);
    EXPECT_FALSE(filetest::exists(root / "src/tree"));
    otherFoldersAsTheyWere();

    platform::SetFileActivityProc(previous);
}

} // namespace
