// The folder copy with workers copying ahead of it: an item gets its name
// only when the walk reaches it, in the walk's order, so a copy that stops
// on a conflict leaves everything before it in place and nothing after it,
// with or without workers.

#include <gtest/gtest.h>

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

Boolean stopAtAnyError(OSErr, SInt16, SInt16, long, ConstStr255Param, SInt16, long, ConstStr255Param)
{
    return true;
}

Boolean skipAnyError(OSErr, SInt16, SInt16, long, ConstStr255Param, SInt16, long, ConstStr255Param)
{
    return false;
}

struct OrderCase {
    const char* workers;
    bool stop;
};

} // namespace

TEST(CopyAheadTest, AConflictOnTheFiveHundredthFileLeavesTheFirstInPlaceAndNothingAfterThem)
{
    for (OrderCase test : {OrderCase{"2", true}, OrderCase{"0", true}, OrderCase{"2", false}}) {
        SCOPED_TRACE(std::string("workers ") + test.workers + (test.stop ? ", stopping" : ", skipping"));
        TempFolder root;
        Tree payload;
        for (int file = 0; file < kFiles; ++file)
            payload[nameOf(file)] = "contents of " + nameOf(file) + std::string(size_t(file % 97), '.');
        makeTree(root / "Payload", payload);
        // Dated in the past, so that no file written across a second's turn
        // gives its copy a creation date to keep in a metadata file.
        for (const auto& [name, contents] : payload)
            std::filesystem::last_write_time(root / ("Payload/" + name),
                                             std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
        writeFile(root / ("Dest/" + nameOf(kConflict)), "already there");

        // In a child of its own, whose copy engine reads the setting anew.
        pid_t child = fork();
        if (child == 0) {
            setenv("PLATFORM_ROOT", root.path.c_str(), 1);
            setenv("PLATFORM_COPY_WORKERS", test.workers, 1);
            Location from = locate(root.path);
            Location into = locate(root / "Dest");
            OSErr result = DirectoryCopy(from.vRefNum, from.dirID, Pascal("Payload"), into.vRefNum, into.dirID,
                                         nullptr, nullptr, nullptr, 0, false,
                                         test.stop ? stopAtAnyError : skipAnyError);
            _exit(result == (test.stop ? dupFNErr : noErr) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the copy's result";

        Tree expected;
        for (int file = 0; file < (test.stop ? kConflict : kFiles); ++file)
            expected[nameOf(file)] = summary(payload[nameOf(file)]);
        expected[nameOf(kConflict)] = "already there";
        EXPECT_EQ(treeOf(root / "Dest"), expected);
        for (const auto& entry : std::filesystem::directory_iterator(root / "Dest")) {
            if (entry.path().filename().string().rfind("._", 0) == 0)
                ADD_FAILURE() << "hidden item left in the destination: " << entry.path().filename();
        }
    }
}
