// The metadata kept in "._" files beside the items: never listed, carried,
// replaced and deleted with its item, written only where there is something
// to keep, and read safely whatever lies there; and the metadata that
// earlier payloads keep in extended attributes, read where an item has no
// "._" file and never written.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "files/Files.h"
#include "files/MoreFiles.h"
#include "support/AppleDoubleFiles.h"

using filetest::Pascal;
using filetest::TempFolder;

namespace {

// Each test gets a fresh temporary root, exported as PLATFORM_ROOT, with one folder "folder" in it
// whose volume and directory ID all File Manager calls here use.
class MetadataBesideItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("PLATFORM_ROOT", root.path().c_str(), 1);
        ASSERT_EQ(mkdir((root / "folder").c_str(), 0777), 0);
        ASSERT_EQ(platform::locateFolder(root / "folder", &vRefNum, &dirID), noErr);
    }
    // Unset before the root's destructor removes the folder, so nothing later sees a root that no
    // longer exists.
    void TearDown() override { unsetenv("PLATFORM_ROOT"); }

    // The host path of an item inside the test folder.
    std::string path(const std::string& name) const { return root / ("folder/" + name); }

    // A by-name lookup in the test folder; the status is in ioResult and ioNamePtr comes back
    // null.
    CInfoPBRec catalogInfo(const std::string& name) { return filetest::catalogInfo(vRefNum, dirID, name); }

    // The names of the folder's items by index, as the Mac reads them.
    std::vector<std::string> indexedNames(long folder)
    {
        std::vector<std::string> names;
        // Indices start at 1, and the first index the call refuses ends the list, whatever its
        // error.
        for (SInt16 index = 1;; ++index) {
            Str255 name{};
            CInfoPBRec pb{};
            pb.ioNamePtr = name;
            pb.ioVRefNum = vRefNum;
            pb.ioDirID = folder;
            // A positive ioFDirIndex asks for the item at that index rather than by name, and the
            // call writes that item's name into name.
            pb.ioFDirIndex = index;
            if (PBGetCatInfoSync(&pb) != noErr)
                return names;
            names.push_back(filetest::text(name));
        }
    }

    TempFolder root;
    SInt16 vRefNum = 0;
    long dirID = 0;
};

TEST_F(MetadataBesideItemsTest, MetadataFilesAreNeitherListedNorCountedNorNamed)
{
    filetest::writeFile(path("a"), "a");
    appledouble::writeBeside(path("a"), {{appledouble::kFinderInfo, appledouble::finderInfo("TEXTttxt")}});
    appledouble::writeBeside(path("gone"), {{appledouble::kResourceFork, "left behind"}});
    filetest::writeFile(path("b"), "b");

    // The orphan "._gone" is listed neither as an item nor under its own name, and no "._" file
    // shows.
    EXPECT_EQ(indexedNames(dirID), (std::vector<std::string>{"a", "b"}));
    CInfoPBRec folder{};
    folder.ioVRefNum = vRefNum;
    folder.ioDirID = fsRtDirID;
    // The literal is split so that the 'f' is not read as part of the hex escape; 0x06 is the
    // length of "folder".
    Str255 name = "\x06" "folder";
    folder.ioNamePtr = name;
    ASSERT_EQ(PBGetCatInfoSync(&folder), noErr);
    // Two, not four: neither metadata file is counted.
    EXPECT_EQ(folder.ioDrNmFls, 2);
    // The type is the first four characters of the Finder info kept in a's metadata file.
    EXPECT_EQ(catalogInfo("a").ioFlFndrInfo.fdType, OSType('TEXT'));
    EXPECT_EQ(catalogInfo("gone").ioResult, fnfErr) << "metadata whose item is missing names no item";
    // A "._" name is refused as a bad name, not reported as missing, even though a host file lies
    // there.
    EXPECT_EQ(catalogInfo("._a").ioResult, bdNamErr);
    FSSpec spec{};
    EXPECT_EQ(FSMakeFSSpec(vRefNum, dirID, Pascal("._new"), &spec), bdNamErr) << "no item takes such a name";
}

TEST_F(MetadataBesideItemsTest, MetadataGoesWithItsItemAndNeverPassesToANewOne)
{
    filetest::writeFile(path("file"), "x");
    ASSERT_EQ(HSetFLock(vRefNum, dirID, Pascal("file")), noErr);
    // Locking keeps a file info entry whose last byte is 1.
    EXPECT_EQ(appledouble::entryBeside(path("file"), appledouble::kFileInfo), std::string("\0\0\0\1", 4));
    EXPECT_EQ(HDelete(vRefNum, dirID, Pascal("file")), fLckdErr);
    ASSERT_EQ(HRstFLock(vRefNum, dirID, Pascal("file")), noErr);
    EXPECT_FALSE(filetest::exists(path("._file"))) << "nothing left to keep";

    appledouble::writeBeside(path("file"), {{appledouble::kResourceFork, "fork"}});
    ASSERT_EQ(HDelete(vRefNum, dirID, Pascal("file")), noErr);
    EXPECT_FALSE(filetest::exists(path("._file")));

    // What an earlier item of the same name left behind.
    appledouble::writeBeside(path("file"), {{appledouble::kFinderInfo, appledouble::finderInfo("OLD old ")}});
    appledouble::writeBeside(path("sub"), {{appledouble::kFinderInfo, appledouble::finderInfo("OLD old ")}});
    FSSpec spec{};
    // The stale "._file" does not make the name exist; the spec is still filled in for the create
    // that follows.
    ASSERT_EQ(FSMakeFSSpec(vRefNum, dirID, Pascal("file"), &spec), fnfErr);
    ASSERT_EQ(FSpCreate(&spec, 'ttxt', 'TEXT', 0), noErr);
    // The new file shows the type it was created with, not the stale "OLD " type.
    EXPECT_EQ(catalogInfo("file").ioFlFndrInfo.fdType, OSType('TEXT'));
    long sub = 0;
    ASSERT_EQ(DirCreate(vRefNum, dirID, Pascal("sub"), &sub), noErr);
    // A new folder takes no Finder flags from the stale metadata, and the stale file beside it is
    // removed.
    EXPECT_EQ(catalogInfo("sub").ioDrUsrWds.frFlags, 0);
    EXPECT_FALSE(filetest::exists(path("._sub")));

    // A folder whose only contents are metadata without items is empty.
    appledouble::writeBeside(path("sub/gone"), {{appledouble::kResourceFork, "fork"}});
    // The folder's only host entry is the orphan metadata file, yet it is deleted as empty.
    EXPECT_EQ(HDelete(vRefNum, dirID, Pascal("sub")), noErr);
    EXPECT_FALSE(filetest::exists(path("sub")));

    ASSERT_EQ(mkdir(path("tree").c_str(), 0777), 0);
    filetest::writeFile(path("tree/inner"), "");
    appledouble::writeBeside(path("tree/inner"), {{appledouble::kComment, "note"}});
    appledouble::writeBeside(path("tree/gone"), {{appledouble::kComment, "note"}});
    appledouble::writeBeside(path("tree"), {{appledouble::kComment, "note"}});
    // The metadata of the inner file, of the orphan and of the folder itself must all go with the
    // tree.
    EXPECT_EQ(DeleteDirectory(vRefNum, dirID, Pascal("tree")), noErr);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(root / "folder"))
        left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"._file", "file"})) << "only the new file and its metadata are left";
}

TEST_F(MetadataBesideItemsTest, DatesBesideTheItemOnlyWhereTheHostShowsOthers)
{
    filetest::writeFile(path("file"), "x");
    CInfoPBRec pb = catalogInfo("file");
    ASSERT_EQ(pb.ioResult, noErr);
    // The block carries no name pointer from the helper, so both the folder and the name are
    // supplied again before the set call.
    pb.ioDirID = dirID;
    Str255 name = "\x04" "file";
    pb.ioNamePtr = name;
    pb.ioFlMdDat = 3100000000u;
    pb.ioFlCrDat = 3100000000u;
    ASSERT_EQ(PBSetCatInfoSync(&pb), noErr);
    EXPECT_FALSE(filetest::exists(path("._file")))
        << "a creation date equal to the modification date is what the host shows by itself";
    EXPECT_EQ(catalogInfo("file").ioFlCrDat, 3100000000u);

    // A creation date earlier than the modification date, and a backup date, are not shown by the
    // host, so a dates entry must now be written.
    pb.ioFlCrDat = 3000000000u;
    pb.ioFlBkDat = 3050000000u;
    ASSERT_EQ(PBSetCatInfoSync(&pb), noErr);
    CInfoPBRec again = catalogInfo("file");
    EXPECT_EQ(again.ioFlCrDat, 3000000000u);
    EXPECT_EQ(again.ioFlMdDat, 3100000000u);
    EXPECT_EQ(again.ioFlBkDat, 3050000000u);
    EXPECT_NE(appledouble::entryBeside(path("file"), appledouble::kDates), std::nullopt);
}

// Whatever lies under an item's metadata name is taken only when it is a
// well-formed AppleDouble file, and never waited on.
TEST_F(MetadataBesideItemsTest, WhatIsNotMetadataBesideAnItemIsPassedOver)
{
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"a named pipe", [](const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0666), 0); }},
        {"a folder", [](const std::string& at) { ASSERT_EQ(mkdir(at.c_str(), 0777), 0); }},
        {"a link to metadata",
         [&](const std::string& at) {
             // The link points at a well-formed metadata file, so it is passed over only if links
             // are not followed.
             appledouble::writeBeside(path("other"), {{appledouble::kResourceFork, "not mine"}});
             ASSERT_EQ(symlink("._other", at.c_str()), 0);
         }},
        {"no AppleDouble file", [](const std::string& at) { filetest::writeFile(at, "resource fork"); }},
    };
    // Each case gets its own item, item1, item2 and so on, so leftovers from one case do not meet
    // the next.
    int n = 0;
    for (const Case& c : cases) {
        std::string name = "item" + std::to_string(++n);
        filetest::writeFile(path(name), "data");
        // Dated in the past, so that a copy made across a second's turn has
        // no creation date of its own to keep in a metadata file.
        std::filesystem::last_write_time(path(name),
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
        // What is planted sits exactly where the item's metadata file would be.
        c.make(path("._" + name));
        // Opening a named pipe for reading blocks until a writer appears, so the time bound
        // checked after the copy catches any attempt to read it.
        auto start = std::chrono::steady_clock::now();
        CInfoPBRec pb = catalogInfo(name);
        EXPECT_EQ(pb.ioResult, noErr) << c.what;
        // No resource fork length and no type: nothing was taken from what lies there.
        EXPECT_EQ(pb.ioFlRLgLen, 0) << c.what;
        EXPECT_EQ(pb.ioFlFndrInfo.fdType, 0u) << c.what;
        ASSERT_EQ(FileCopy(vRefNum, dirID, Pascal(name), vRefNum, dirID, nullptr, Pascal(name + " copy"), nullptr, 0,
                           true),
                  noErr)
            << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.what;
        // The copy finds nothing to keep, so none is written beside it.
        EXPECT_FALSE(filetest::exists(path("._" + name + " copy"))) << c.what;
    }
}

// A file under a metadata name that holds no metadata is someone's own: it
// is listed and counted, so that a copy meets it, but no call takes its name.
TEST_F(MetadataBesideItemsTest, AFileUnderAMetadataNameThatHoldsNoneIsListedButNamedByNoCall)
{
    filetest::writeFile(path("a"), "a");
    filetest::writeFile(path("._notes"), "the vendor's notes");
    appledouble::writeBeside(path("a"), {{appledouble::kComment, "note"}});

    // A plain file under a "._" name holds no metadata, so it is listed like any other item.
    EXPECT_EQ(indexedNames(dirID), (std::vector<std::string>{"._notes", "a"}));
    EXPECT_EQ(catalogInfo("._notes").ioResult, bdNamErr);
    // The copy fails on the name before touching the file, whose contents stay as they were.
    EXPECT_EQ(FileCopy(vRefNum, dirID, Pascal("._notes"), vRefNum, dirID, nullptr, Pascal("notes"), nullptr, 0, true),
              bdNamErr);
    EXPECT_EQ(filetest::readFile(path("._notes")), "the vendor's notes");
}

std::string attribute(const std::string& path, const char* name)
{
    char value[256];
    ssize_t size = ::lgetxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? "<none>" : std::string(value, size_t(size));
}

class AttributeMetadataTest : public MetadataBesideItemsTest {
protected:
    // False where the file system keeps no user attributes.
    bool setAttribute(const std::string& name, const char* attribute, const std::string& value)
    {
        // Flags 0 create the attribute or replace it; "user." is the namespace that unprivileged
        // processes may write.
        return ::setxattr(path(name).c_str(), attribute, value.data(), value.size(), 0) == 0;
    }
};

TEST_F(AttributeMetadataTest, StandInWhereAnItemHasNoMetadataFileAndACopyGetsOne)
{
    const std::string info = appledouble::finderInfo("APPLdslx");
    filetest::writeFile(path("app"), "program");
    if (!setAttribute("app", "user.com.apple.ResourceFork", "fork") ||
        !setAttribute("app", "user.com.apple.FinderInfo", info))
        GTEST_SKIP() << "this file system keeps no user attributes";
    ASSERT_EQ(mkdir(path("docs").c_str(), 0777), 0);
    std::string folderInfo(32, '\0');
    // Byte 8 is the high byte of the folder's Finder flags, which are big-endian, so 0x40 reads
    // back as frFlags 0x4000.
    folderInfo[8] = 0x40;
    ASSERT_TRUE(setAttribute("docs", "user.com.apple.FinderInfo", folderInfo));
    filetest::writeFile(path("both"), "x");
    ASSERT_TRUE(setAttribute("both", "user.com.apple.FinderInfo", info));
    appledouble::writeBeside(path("both"), {{appledouble::kFinderInfo, appledouble::finderInfo("TEXTttxt")}});

    CInfoPBRec byName = catalogInfo("app");
    EXPECT_EQ(byName.ioFlFndrInfo.fdType, OSType('APPL'));
    // Four, the length of "fork" in the resource fork attribute.
    EXPECT_EQ(byName.ioFlRLgLen, 4);
    CInfoPBRec byIndex{};
    Str255 name{};
    byIndex.ioNamePtr = name;
    byIndex.ioVRefNum = vRefNum;
    byIndex.ioDirID = dirID;
    // Looked up by index, not by name, so that listing also reads the attributes; index 1 is
    // asserted to be "app".
    byIndex.ioFDirIndex = 1;
    ASSERT_EQ(PBGetCatInfoSync(&byIndex), noErr);
    ASSERT_EQ(filetest::text(name), "app");
    EXPECT_EQ(byIndex.ioFlFndrInfo.fdCreator, OSType('dslx')) << "an item listed without a \"._\" file";
    EXPECT_EQ(catalogInfo("docs").ioDrUsrWds.frFlags, 0x4000);
    // Where a "._" file exists, its Finder info wins over the attribute.
    EXPECT_EQ(catalogInfo("both").ioFlFndrInfo.fdType, OSType('TEXT')) << "the \"._\" file holds it";

    ASSERT_EQ(FileCopy(vRefNum, dirID, Pascal("app"), vRefNum, dirID, nullptr, Pascal("copy"), nullptr, 0, true),
              noErr);
    // The copy's metadata goes into a "._" file, which carries both the fork and the Finder info
    // read from the source's attributes.
    EXPECT_EQ(appledouble::entryBeside(path("copy"), appledouble::kResourceFork), "fork");
    EXPECT_EQ(appledouble::entryBeside(path("copy"), appledouble::kFinderInfo), info);
    EXPECT_EQ(attribute(path("copy"), "user.com.apple.FinderInfo"), "<none>") << "nothing is written to attributes";
    // The source's own attribute is left as it was.
    EXPECT_EQ(attribute(path("app"), "user.com.apple.ResourceFork"), "fork");
}

// A folder copy reads each item twice (its room, then the copy), and what
// the first reading found of an item without attributes may stand for the
// second; an attribute set in between must still be read.
TEST_F(AttributeMetadataTest, AnAttributeSetAfterTheItemWasReadWithoutOneIsRead)
{
    filetest::writeFile(path("app"), "program");
    // The first lookup finds no attribute; the second must read it again rather than reuse that
    // finding.
    EXPECT_EQ(catalogInfo("app").ioFlFndrInfo.fdType, 0u);
    if (!setAttribute("app", "user.com.apple.FinderInfo", appledouble::finderInfo("APPLdslx")))
        GTEST_SKIP() << "this file system keeps no user attributes";
    EXPECT_EQ(catalogInfo("app").ioFlFndrInfo.fdType, OSType('APPL'));
}

// Once the File Manager writes an item's metadata, the "._" file holds all
// of it; metadata cleared leaves no attribute to bring the old back.
TEST_F(AttributeMetadataTest, ChangedMetadataGoesIntoAMetadataFileAndClearedMetadataTakesTheAttributes)
{
    filetest::writeFile(path("app"), "program");
    if (!setAttribute("app", "user.com.apple.ResourceFork", "fork") ||
        !setAttribute("app", "user.com.apple.FinderInfo", appledouble::finderInfo("APPLdslx")))
        GTEST_SKIP() << "this file system keeps no user attributes";
    filetest::writeFile(path("typed"), "text");
    ASSERT_TRUE(setAttribute("typed", "user.com.apple.FinderInfo", appledouble::finderInfo("TEXTttxt")));

    ASSERT_EQ(HSetFLock(vRefNum, dirID, Pascal("app")), noErr);
    // Locking writes a "._" file, which must carry the fork read from the attribute.
    EXPECT_EQ(appledouble::entryBeside(path("app"), appledouble::kResourceFork), "fork");
    CInfoPBRec locked = catalogInfo("app");
    EXPECT_TRUE(locked.ioFlAttrib & kioFlAttribLockedMask);
    // The type from the attribute is kept as well, so the new file replaces the attributes without
    // losing them.
    EXPECT_EQ(locked.ioFlFndrInfo.fdType, OSType('APPL'));

    CInfoPBRec pb = catalogInfo("typed");
    Str255 name = "\x05" "typed";
    pb.ioNamePtr = name;
    // The name pointer and the folder are set again, since the helper clears the pointer.
    pb.ioDirID = dirID;
    pb.ioFlFndrInfo = FInfo{};
    ASSERT_EQ(PBSetCatInfoSync(&pb), noErr);
    EXPECT_EQ(catalogInfo("typed").ioFlFndrInfo.fdType, 0u);
    // Clearing removes the attribute too, so the old type cannot come back from it, and since
    // nothing is left to keep, no "._" file is written.
    EXPECT_EQ(attribute(path("typed"), "user.com.apple.FinderInfo"), "<none>");
    EXPECT_FALSE(filetest::exists(path("._typed")));
}

} // namespace
