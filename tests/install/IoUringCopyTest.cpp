// The copy engine's workers copy alike through io_uring and without it:
// where a seccomp filter refuses io_uring (as containers often do) or the
// switch turns it off, they copy with plain system calls, and the copy is
// the same, data, forks and Finder information, small, empty and large
// files alike.

#include <gtest/gtest.h>

#include <liburing.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "files/copy/CopyAhead.h"
#include "install/DirectoryCopy.h"
#include "install/TreeTestSupport.h"
#include "support/AppleDoubleFiles.h"
#include "support/RefusedIoUring.h"
#include "support/TempFolder.h"

using namespace treetest;

namespace {

// Opens a ring of 4 entries in this process and closes it again; false when the kernel refuses it,
// so the test expects no rings there.
bool kernelGivesRings()
{
    io_uring ring{};
    if (io_uring_queue_init(4, &ring, 0) != 0)
        return false;
    io_uring_queue_exit(&ring);
    return true;
}

// One pass of the test; refused and switchOff are each true in at most one case.
struct RingCase {
    const char* what;
    bool refused;   // by a seccomp filter
    bool switchOff; // PLATFORM_COPY_URING left at its default, 0
};

} // namespace

TEST(IoUringCopyTest, WorkersCopyTheSameWithTheRingRefusedOrTurnedOff)
{
    for (RingCase test : {RingCase{"with the ring", false, false}, RingCase{"refused by seccomp", true, false},
                          RingCase{"turned off", false, true}}) {
        SCOPED_TRACE(test.what);
        TempFolder root;
        Tree payload;
        // 400 files spread over four folders, i*37 % 9000 bytes each: file0 is empty and file250
        // holds 9250 % 9000 = 250 bytes.
        for (int i = 0; i < 400; ++i)
            payload["Folder" + std::to_string(i % 4) + "/file" + std::to_string(i)] =
                std::string(size_t(i * 37 % 9000), char('a' + i % 26));
        // Larger than a worker passes through memory at once.
        payload["Folder0/large"] = std::string(3 << 20, 'L');
        makeTree(root / "Payload", payload);
        std::vector<std::string> withForks;
        // Every 25th file, 16 in all, gets Finder information and a resource fork of 1000+i bytes:
        // file25 lies in Folder1 and gets 1025 bytes.
        for (int i = 0; i < 400; i += 25) {
            withForks.push_back("Folder" + std::to_string(i % 4) + "/file" + std::to_string(i));
            appledouble::writeBeside(root / ("Payload/" + withForks.back()),
                                     {{appledouble::kFinderInfo, appledouble::finderInfo("TEXTttxt")},
                                      {appledouble::kResourceFork, std::string(size_t(1000 + i), char('A' + i % 26))}});
        }
        std::filesystem::create_directories(root / "Dest");
        // Two rings, one per worker as PLATFORM_COPY_WORKERS asks below, but only when neither
        // refused nor turned off and this kernel gives rings; otherwise none.
        unsigned ringsExpected = !test.refused && !test.switchOff && kernelGivesRings() ? 2 : 0;

        // The child takes the environment and the seccomp filter, so the parent and the later
        // cases keep neither; its exit code tells 3 (no filter), 2 (wrong ring count) and 1 (copy
        // failed) apart.
        pid_t child = fork();
        if (child == 0) {
            setenv("PLATFORM_ROOT", root.path.c_str(), 1);
            setenv("PLATFORM_COPY_WORKERS", "2", 1);
            if (!test.switchOff)
                setenv("PLATFORM_COPY_URING", "1", 1);
            if (test.refused && !refuseIoUring())
                _exit(3);
            // Checked before the copy, so a wrong ring count exits with 2 and no copy is made.
            if (platform::CopyAhead::shared().workersOnIoUring() != ringsExpected)
                _exit(2);
            Location from = locate(root.path);
            Location into = locate(root / "Dest");
            _exit(DirectoryCopy(from.vRefNum, from.dirID, Pascal("Payload"), into.vRefNum, into.dirID, nullptr,
                                nullptr, nullptr, 0, true, nullptr) == noErr
                      ? 0
                      : 1);
        }
        int status = 0;
        // An ASSERT here leaves the whole test, so the cases after it do not run.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 3) << "the seccomp filter could not be loaded";
        EXPECT_NE(WEXITSTATUS(status), 2) << "not " << ringsExpected << " workers on io_uring";
        EXPECT_NE(WEXITSTATUS(status), 1) << "the copy failed";

        // treeOf skips the "._" files, so the forks and Finder information are compared below,
        // entry by entry.
        EXPECT_EQ(treeOf(root / "Dest"), treeOf(root / "Payload"));
        for (const std::string& name : withForks) {
            for (uint32_t id : {appledouble::kResourceFork, appledouble::kFinderInfo})
                EXPECT_EQ(appledouble::entryBeside(root / ("Dest/" + name), id),
                          appledouble::entryBeside(root / ("Payload/" + name), id))
                    << "entry " << id << " of " << name;
        }
    }
}
