// Resource files in the Mac's format, in resource forks and data forks, and
// alias records stored in them.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "FileTestSupport.h"
#include "files/Aliases.h"
#include "files/Resources.h"
#include "support/AppleDoubleFiles.h"

using filetest::Pascal;
using filetest::TempFolder;

namespace {

// Returns the resource fork's bytes as stored in the AppleDouble file beside the path, or an empty
// string when there is none, so a missing fork and an empty one compare alike.
std::string resourceForkOf(const std::string& path)
{
    return appledouble::entryBeside(path, appledouble::kResourceFork).value_or("");
}

// Each int becomes one byte through char, so only values 0 to 255 come out as written; every
// length and offset packed with it here stays below 256.
std::string bytesOf(std::initializer_list<int> values)
{
    std::string bytes;
    for (int value : values)
        bytes.push_back(char(value));
    return bytes;
}

// The handle holds exactly the bytes, with no terminator added, and the caller disposes of it.
Handle handleOf(const std::string& bytes)
{
    Handle handle = NewHandle(Size(bytes.size()));
    std::memcpy(*handle, bytes.data(), bytes.size());
    return handle;
}

class ResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the emulated platform at this test's temporary folder; TearDown removes the
        // setting so no later test sees it.
        setenv("PLATFORM_ROOT", root.path().c_str(), 1);
        // Gives the volume and directory ID that every spec in these tests is built against.
        ASSERT_EQ(platform::locateFolder(root.path(), &vRefNum, &dirID), noErr);
    }
    void TearDown() override { unsetenv("PLATFORM_ROOT"); }

    FSSpec specOf(const char* name)
    {
        FSSpec spec{};
        OSErr err = FSMakeFSSpec(vRefNum, dirID, Pascal(name), &spec);
        // fnfErr is accepted because tests make specs for files that do not exist yet and then
        // create them through the spec.
        EXPECT_TRUE(err == noErr || err == fnfErr) << err;
        return spec;
    }

    // A file whose resource fork holds 'TEST' 128 named "n" with data "abc".
    FSSpec fileWithOneResource(const char* name)
    {
        FSSpec spec = specOf(name);
        FSpCreateResFile(&spec, 'ttxt', 'TEXT', -1);
        EXPECT_EQ(ResError(), noErr);
        SInt16 refNum = FSpOpenResFile(&spec, fsRdWrPermResource);
        EXPECT_GT(refNum, 0);
        // Opening makes the file current, and the current file is where AddResource puts the new
        // resource.
        EXPECT_EQ(CurResFile(), refNum);
        Handle data = handleOf("abc");
        AddResource(data, 'TEST', 128, Pascal("n"));
        EXPECT_EQ(ResError(), noErr);
        DisposeHandle(data);
        // The byte comparisons of the fork depend on the resource having been written out by this
        // close.
        CloseResFile(refNum);
        EXPECT_EQ(ResError(), noErr);
        return spec;
    }

    TempFolder root;
    SInt16 vRefNum = 0;
    long dirID = 0;
};

TEST_F(ResourceManagerTest, ForkIsWrittenInTheResourceFileFormat)
{
    FSSpec spec = specOf("empty");
    FSpCreateResFile(&spec, 'ttxt', 'TEXT', -1);
    ASSERT_EQ(ResError(), noErr);
    std::string empty = resourceForkOf(root / "empty");
    ASSERT_EQ(empty.size(), 286u) << "256 bytes before the data, a map of 30";
    // Data offset 256, map offset 256, data length 0 and map length 30: the map starts right where
    // the empty data would.
    EXPECT_EQ(empty.substr(0, 16), bytesOf({0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 30}));
    // The map's tail: type list at offset 28, name list at 30, and a type count of 0xFFFF, the
    // format's count-minus-one for no types.
    EXPECT_EQ(empty.substr(256 + 24), bytesOf({0, 28, 0, 30, 0xFF, 0xFF}));

    fileWithOneResource("one");
    std::string fork = resourceForkOf(root / "one");
    // Map offset 263 is 256 plus the 7 data bytes (a four-byte length and "abc"); map length 52 is
    // 28 of map header, 10 of type list, 12 of reference and 2 for the name "\1n".
    std::string expected = bytesOf({0, 0, 1, 0, 0, 0, 1, 7, 0, 0, 0, 7, 0, 0, 0, 52});
    std::string header = expected;
    expected.resize(256, '\0');
    expected += bytesOf({0, 0, 0, 3, 'a', 'b', 'c'});
    // The map opens with a copy of the file's header.
    expected += header;
    expected += bytesOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 28, 0, 50});              // next map, ref, attrs, offsets
    expected += bytesOf({0, 0, 'T', 'E', 'S', 'T', 0, 0, 0, 10});              // one type, one resource
    expected += bytesOf({0, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});               // ID 128, name 0, data 0
    expected += bytesOf({1, 'n'});
    EXPECT_EQ(fork, expected);
}

TEST_F(ResourceManagerTest, ResourcesAreReadBackByIDAndName)
{
    FSSpec spec = fileWithOneResource("file");
    CInfoPBRec pb{};
    Str255 name = "\x04" "file";
    pb.ioNamePtr = name;
    pb.ioVRefNum = vRefNum;
    pb.ioDirID = dirID;
    ASSERT_EQ(PBGetCatInfoSync(&pb), noErr);
    EXPECT_EQ(pb.ioFlFndrInfo.fdType, OSType('TEXT'));
    EXPECT_EQ(pb.ioFlFndrInfo.fdCreator, OSType('ttxt'));
    // Only a resource fork was created, so the data fork stays empty.
    EXPECT_EQ(pb.ioFlLgLen, 0);
    EXPECT_EQ(pb.ioFlRLgLen, SInt64(resourceForkOf(root / "file").size()));

    SInt16 refNum = FSpOpenResFile(&spec, fsRdPerm);
    ASSERT_GT(refNum, 0) << ResError();
    Handle byID = Get1Resource('TEST', 128);
    ASSERT_NE(byID, nullptr);
    EXPECT_EQ(std::string(*byID, size_t(GetHandleSize(byID))), "abc");
    Handle byName = Get1NamedResource('TEST', Pascal("n"));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(std::string(*byName, size_t(GetHandleSize(byName))), "abc");
    EXPECT_EQ(Get1Resource('TEST', 129), nullptr);
    EXPECT_EQ(ResError(), resNotFound);

    Handle more = handleOf("x");
    AddResource(more, 'MORE', 1, nullptr);
    EXPECT_NE(ResError(), noErr) << "a file opened to read takes no resources";
    DisposeHandle(more);
    CloseResFile(refNum);
    // With no file current, Get1Resource finds nothing even for an ID that existed.
    EXPECT_EQ(Get1Resource('TEST', 128), nullptr) << "nothing is current after the last close";
}

TEST_F(ResourceManagerTest, CreateAndOpenFailures)
{
    FSSpec spec = fileWithOneResource("forked");
    FSpCreateResFile(&spec, 'ttxt', 'TEXT', -1);
    EXPECT_EQ(ResError(), dupFNErr) << "a file that has a resource fork already";

    filetest::writeFile(root / "plain", "data");
    FSSpec plain = specOf("plain");
    // A file with data but no fork cannot be opened as a resource file and gives resFNotFound,
    // while a file that is not there at all gives fnfErr below.
    EXPECT_EQ(FSpOpenResFile(&plain, fsRdPerm), -1);
    EXPECT_EQ(ResError(), resFNotFound);
    FSpCreateResFile(&plain, 'ttxt', 'TEXT', -1);
    EXPECT_EQ(ResError(), noErr) << "an existing file without a fork gets one";
    // Adding the fork leaves the data fork's contents as they were.
    EXPECT_EQ(filetest::readFile(root / "plain"), "data");

    FSSpec missing = specOf("missing");
    EXPECT_EQ(FSpOpenResFile(&missing, fsRdPerm), -1);
    EXPECT_EQ(ResError(), fnfErr);
}

// A file of one resource, "abcd" of type 'AAAA' with ID 1; with a second
// type 'BBBB' its map lists that same reference again, so that two resources
// would share one block of data.
std::string forkOfOneResource(bool secondTypeSharingIt)
{
    int types = secondTypeSharingIt ? 2 : 1;
    // Two bytes of count and eight per type; the offset is measured from the start of the type
    // list, so the reference list begins right after it.
    int referenceList = 2 + 8 * types;
    // Map header of 28, the type list, one 12-byte reference and no names: 50 bytes for one type,
    // 58 for two.
    int mapLength = 28 + referenceList + 12;
    // Data at 256 and map at 264, after the 8 data bytes: a four-byte length and then "abcd".
    std::string header = bytesOf({0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 8, 0, 0, 0, mapLength});
    std::string fork = header;
    fork.resize(256, '\0');
    fork += bytesOf({0, 0, 0, 4, 'a', 'b', 'c', 'd'});
    fork += header;
    fork += bytesOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 28, 0, mapLength});
    // The type count is stored minus one; each type's own count-minus-one is 0, one resource, and
    // a second type gives the same reference list offset.
    fork += bytesOf({0, types - 1, 'A', 'A', 'A', 'A', 0, 0, 0, referenceList});
    if (secondTypeSharingIt)
        fork += bytesOf({'B', 'B', 'B', 'B', 0, 0, 0, referenceList});
    // ID 1, name offset 0xFFFF for no name, attributes zero, data at offset zero of the data.
    fork += bytesOf({0, 1, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0});
    return fork;
}

TEST_F(ResourceManagerTest, MalformedForksAreRefused)
{
    struct Case {
        const char* what;
        std::string fork;
        OSErr result;
    };
    // "map beyond the end" claims a map offset of 0x7F000000 in a 16-byte fork; an empty fork is
    // reported as no fork (resFNotFound) rather than as a bad map.
    for (const Case& c : {Case{"well formed", forkOfOneResource(false), noErr}, Case{"empty", "", resFNotFound},
                          Case{"short header", bytesOf({0, 0, 1}), mapReadErr},
                          Case{"map beyond the end", bytesOf({0, 0, 1, 0, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 30}),
                               mapReadErr},
                          Case{"lists sharing data", forkOfOneResource(true), mapReadErr}}) {
        // The data fork is emptied and the fork rewritten for every case, so no case sees
        // another's file.
        filetest::writeFile(root / "broken", "");
        appledouble::writeBeside(root / "broken", {{appledouble::kResourceFork, c.fork}});
        FSSpec broken = specOf("broken");
        SInt16 refNum = FSpOpenResFile(&broken, fsRdPerm);
        EXPECT_EQ(ResError(), c.result) << c.what;
        // Only a successful open leaves a file to close.
        if (refNum > 0)
            CloseResFile(refNum);
    }
}

TEST_F(ResourceManagerTest, ResourceFileInADataFork)
{
    fileWithOneResource("forked");
    // The fork's bytes become an ordinary file's data, with no resource fork of its own.
    filetest::writeFile(root / "Installer.rsrc", resourceForkOf(root / "forked"));
    FSSpec spec = specOf("Installer.rsrc");
    FSRef ref{};
    ASSERT_EQ(FSpMakeFSRef(&spec, &ref), noErr);
    ResFileRefNum refNum = 0;
    // With no fork name given, the resources are read here from the file's data fork, as the
    // expected "abc" shows.
    ASSERT_EQ(FSOpenResourceFile(&ref, 0, nullptr, fsRdPerm, &refNum), noErr);
    Handle data = Get1Resource('TEST', 128);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(*data, size_t(GetHandleSize(data))), "abc");
    CloseResFile(refNum);
}

TEST_F(ResourceManagerTest, AliasRecordNamesTheTargetsVolumeFolderAndName)
{
    ASSERT_EQ(mkdir((root / "Applications").c_str(), 0777), 0);
    ASSERT_EQ(mkdir((root / "Applications/DSL").c_str(), 0777), 0);
    filetest::writeFile(root / "Applications/DSL/Uninstall", "");
    FSSpec target{};
    // The leading colon makes the path relative to the root folder's directory.
    ASSERT_EQ(FSMakeFSSpec(vRefNum, dirID, Pascal(":Applications:DSL:Uninstall"), &target), noErr);
    AliasHandle alias = nullptr;
    ASSERT_EQ(NewAlias(nullptr, &target, &alias), noErr);
    ASSERT_NE(alias, nullptr);
    // The whole handle is copied, and its size must agree with the aliasSize the record declares.
    std::string record(reinterpret_cast<const char*>(*alias), size_t(GetHandleSize(reinterpret_cast<Handle>(alias))));
    EXPECT_EQ((*alias)->aliasSize, record.size());
    std::string body = record.substr(sizeof(AliasRecord));
    // Each string follows its length, two bytes for the volume name, root path and folder path and
    // one byte for the file name; the root path's high length byte is written as zero, so this
    // holds only while that path is under 256 characters.
    std::string expected = bytesOf({1, 0, 12}) + "Macintosh HD";
    expected += bytesOf({0, int(root.path().size())}) + root.path();
    expected += bytesOf({0, 16}) + "Applications/DSL";
    expected += bytesOf({9}) + "Uninstall";
    EXPECT_EQ(body, expected);
    DisposeHandle(reinterpret_cast<Handle>(alias));

    FSSpec missing{};
    // FSMakeFSSpec reports fnfErr but still fills the spec, and NewAlias passes the same error
    // back for a target that is not there.
    ASSERT_EQ(FSMakeFSSpec(vRefNum, dirID, Pascal("missing"), &missing), fnfErr);
    EXPECT_EQ(NewAlias(nullptr, &missing, &alias), fnfErr);
}

} // namespace
