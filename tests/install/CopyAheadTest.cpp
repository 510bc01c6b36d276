// The folder copy with workers copying ahead of it: an item gets its name
// only when the walk reaches it, in the walk's order, so a copy that stops
// on a conflict leaves everything before it in place and nothing after it,
// with or without workers, whether it merges into a folder that exists or
// fills a new one (built whole out of sight, and put in place, with what the
// walk reached, before the error callback hears of the failure).

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "install/DirectoryCopy.h"
#include "install/TreeTestSupport.h"
#include "support/TempFolder.h"

using namespace treetest;

namespace {

constexpr int kFiles = 1000;
constexpr int kConflict = 499; // the 500th file

std::string nameOf(int file)
{
    char name[16];
    std::snprintf(name, sizeof name, "file%04d", file);
    return name;
}

// What the error callback saw of the folder the conflict is in: whether
// the file before the conflict was there under its name, looked at on the
// host before anything else, and the folder its directory ID names.
std::string conflictFolder;
bool previousFileThere = false;
std::string calledWithFolder;

void noteCall(SInt16 dstVRefNum, long dstDirID)
{
    if (!calledWithFolder.empty())
        return;
    previousFileThere = std::filesystem::exists(conflictFolder + "/" + nameOf(kConflict - 1));
    calledWithFolder = platform::folderPath(dstVRefNum, dstDirID);
}

Boolean stopAtAnyError(OSErr, SInt16, SInt16, long, ConstStr255Param, SInt16 dstVRefNum, long dstDirID,
                       ConstStr255Param)
{
    noteCall(dstVRefNum, dstDirID);
    return true;
}

Boolean skipAnyError(OSErr, SInt16, SInt16, long, ConstStr255Param, SInt16 dstVRefNum, long dstDirID,
                     ConstStr255Param)
{
    noteCall(dstVRefNum, dstDirID);
    return false;
}

struct OrderCase {
    const char* workers;
    bool stop;
    // The files lie two folders deep in a new folder, the 500th a named
    // pipe that cannot be copied; else they are merged into a folder where
    // the 500th is already there.
    bool newFolder;
};

} // namespace

TEST(CopyAheadTest, AConflictOnTheFiveHundredthFileLeavesTheFirstInPlaceAndNothingAfterThem)
{
    for (OrderCase test : {OrderCase{"2", true, false}, OrderCase{"0", true, false}, OrderCase{"2", false, false},
                           OrderCase{"2", true, true}, OrderCase{"0", true, true}, OrderCase{"2", false, true}}) {
        SCOPED_TRACE(std::string("workers ") + test.workers + (test.stop ? ", stopping" : ", skipping") +
                     (test.newFolder ? ", new folder" : ", merge"));
        TempFolder root;
        std::string within = test.newFolder ? "Deep/Deeper/" : "";
        Tree payload;
        for (int file = 0; file < kFiles; ++file) {
            if (!(test.newFolder && file == kConflict))
                payload[within + nameOf(file)] = "contents of " + nameOf(file) + std::string(size_t(file % 97), '.');
        }
        makeTree(root / "Payload", payload);
        // Dated in the past, so that no file written across a second's turn
        // gives its copy a creation date to keep in a metadata file.
        for (const auto& [name, contents] : payload)
            std::filesystem::last_write_time(root / ("Payload/" + name),
                                             std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
        if (test.newFolder) {
            ASSERT_EQ(mkfifo((root / ("Payload/" + within + nameOf(kConflict))).c_str(), 0666), 0);
            std::filesystem::create_directories(root / "Dest");
        } else {
            writeFile(root / ("Dest/" + nameOf(kConflict)), "already there");
        }

        // In a child of its own, whose copy engine reads the setting anew.
        pid_t child = fork();
        if (child == 0) {
            setenv("PLATFORM_ROOT", root.path.c_str(), 1);
            setenv("PLATFORM_COPY_WORKERS", test.workers, 1);
            conflictFolder = std::filesystem::canonical(root / "Dest").string() + (test.newFolder ? "/Deep/Deeper" : "");
            Location from = locate(root.path);
            Location into = locate(root / "Dest");
            OSErr result = DirectoryCopy(from.vRefNum, from.dirID, Pascal("Payload"), into.vRefNum, into.dirID,
                                         nullptr, nullptr, nullptr, 0, false,
                                         test.stop ? stopAtAnyError : skipAnyError);
            bool resultRight = test.stop ? (test.newFolder ? result != noErr : result == dupFNErr) : result == noErr;
            if (!resultRight)
                _exit(1);
            if (calledWithFolder != conflictFolder || !previousFileThere) {
                std::fprintf(stderr, "the callback got %s, with the file before the conflict %s\n",
                             calledWithFolder.c_str(), previousFileThere ? "there" : "missing");
                _exit(2);
            }
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_NE(WEXITSTATUS(status), 1) << "the copy's result";
        EXPECT_NE(WEXITSTATUS(status), 2) << "the callback did not get the folder in place, with what was copied";

        Tree expected;
        for (int file = 0; file < (test.stop ? kConflict : kFiles); ++file) {
            if (file != kConflict)
                expected[within + nameOf(file)] = summary(payload[within + nameOf(file)]);
        }
        if (test.newFolder)
            expected["Deep"] = expected["Deep/Deeper"] = "/";
        else
            expected[nameOf(kConflict)] = "already there";
        EXPECT_EQ(treeOf(root / "Dest"), expected);
        // Nothing hidden is left but the new folders' own metadata.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "Dest")) {
            std::string name = entry.path().filename().string();
            if (name.rfind("._", 0) == 0 && name != "._Deep" && name != "._Deeper")
                ADD_FAILURE() << "hidden item left in the destination: " << entry.path();
        }
    }
}

// A worker still writing a file of a new folder when the walk turns to a
// subfolder before it gives that file up; the walk, back from the subfolder,
// copies the file itself under the same name, which must be free by then.
TEST(CopyAheadTest, AFileGivenUpWhileItsWorkerStillWritesItIsCopiedByTheWalkAfterASubfolder)
{
    TempFolder root;
    Tree payload{{"New/a", "first"}, {"New/b/inside", "in the subfolder"}};
    makeTree(root / "Payload", payload);
    // Long enough to copy that the walk is back from b before a worker is done with it.
    payload["New/c"] = std::string(64 << 20, 'c');
    writeFile(root / "Payload/New/c", payload["New/c"]);
    std::filesystem::create_directories(root / "Dest");

    pid_t child = fork();
    if (child == 0) {
        setenv("PLATFORM_ROOT", root.path.c_str(), 1);
        setenv("PLATFORM_COPY_WORKERS", "2", 1);
        Location from = locate(root.path);
        Location into = locate(root / "Dest");
        OSErr result = DirectoryCopy(from.vRefNum, from.dirID, Pascal("Payload"), into.vRefNum, into.dirID, nullptr,
                                     nullptr, nullptr, 0, false, nullptr);
        _exit(result == noErr ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the copy failed";
    Tree expected;
    for (const auto& [name, contents] : payload)
        expected[name] = summary(contents);
    expected["New"] = expected["New/b"] = "/";
    EXPECT_EQ(treeOf(root / "Dest"), expected);
}
