// A folder copy in a child process killed with SIGKILL at random moments:
// no item under its final name differs from its source, a new folder shows
// whole or not at all, and the next copy into the same folders completes and
// sweeps away what the killed one left.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "files/MoreFiles.h"
#include "install/DirectoryCopy.h"
#include "install/TreeTestSupport.h"
#include "support/AppleDoubleFiles.h"
#include "support/RefusedIoUring.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

using namespace treetest;
namespace fs = std::filesystem;

namespace {

// Skips the items that are there already, stops at anything else.
Boolean skipExisting(OSErr error, SInt16, SInt16, long, ConstStr255Param, SInt16, long, ConstStr255Param)
{
    return error != dupFNErr;
}

bool isPartial(const std::string& name)
{
    return name.rfind("._._partial.", 0) == 0;
}

// A payload like an installer's, merged straight into its destination as
// drivers and modem scripts are: one big file, many small ones, some with
// resource forks, files at the top and in folders.
class KilledCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.set("PLATFORM_ROOT", root.path);
        std::string block(1 << 16, '\0');
        std::mt19937 random(3);
        for (char& byte : block)
            byte = char(random());
        std::string big;
        for (int i = 0; big.size() < (8u << 20); ++i)
            big += block.substr(size_t(i) % block.size()) + block.substr(0, size_t(i) % block.size());
        Tree tree{{"Big/payload.bin", big}};
        for (int i = 0; i < 300; ++i) {
            std::string name = (i % 3 == 0 ? "script" : "Small/file") + std::to_string(i);
            tree[name] = std::string(1024 + (i * 7919) % 7168, char('a' + i % 26));
        }
        makeTree(source(), tree);
        for (int i = 0; i < 300; i += 10) {
            std::string name = (i % 3 == 0 ? "/script" : "/Small/file") + std::to_string(i);
            appledouble::writeBeside(source() + name,
                                     {{appledouble::kFinderInfo, appledouble::finderInfo("TEXTttxt")},
                                      {appledouble::kResourceFork, std::string(64 << 10, char('A' + i % 26))}});
        }
    }

    std::string source() const { return root / "Payload"; }

    // Copies the payload into the folder, in this process.
    OSErr copyInto(const std::string& folder)
    {
        Location from = locate(root.path);
        Location into = locate(folder);
        return DirectoryCopy(from.vRefNum, from.dirID, Pascal("Payload"), into.vRefNum, into.dirID, nullptr, nullptr,
                             nullptr, 0, true, skipExisting);
    }

    // Every item under a final name is its source's, with the source's
    // fork and Finder information, and every folder the copy made holds all
    // its source holds; what else lies there is hidden: partial items, new
    // folders being built, and metadata put in place for an item not yet
    // moved there.
    void expectOnlyWholeItems(const std::string& folder, const std::string& what)
    {
        for (const char* made : {"Big", "Small"}) {
            if (fs::exists(folder + "/" + made)) {
                EXPECT_EQ(treeOf(folder + "/" + made), treeOf(source() + "/" + made)) << what << ": " << made;
            }
        }
        for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
            const fs::directory_entry& entry = *it;
            std::string name = entry.path().filename();
            if (name.rfind("._", 0) == 0)
                it.disable_recursion_pending();
            if (name.rfind("._", 0) == 0 || entry.is_directory())
                continue;
            std::string relative = fs::relative(entry.path(), folder);
            std::string original = source() + "/" + relative;
            EXPECT_TRUE(readFile(entry.path()) == readFile(original)) << what << ": " << relative << " differs";
            for (uint32_t id : {appledouble::kResourceFork, appledouble::kFinderInfo})
                EXPECT_EQ(appledouble::entryBeside(entry.path(), id), appledouble::entryBeside(original, id))
                    << what << ": entry " << id << " of " << relative;
        }
    }

    // Kills copies in children at rounds random moments, each copy with the
    // given number of workers copying ahead (null: the default), asked to use
    // io_uring or not, with io_uring refused to them or not, and checks what
    // each left and that the next copy completes.
    void killAtRandomMoments(int rounds, const char* workers, bool ioUringAsked = false, bool ioUringRefused = false)
    {
        // How long a whole copy takes here, to kill the others within it.
        fs::create_directories(root / "Timed");
        auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(copyInto(root / "Timed"), noErr);
        auto duration = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        ASSERT_EQ(treeOf(root / "Timed"), treeOf(source()));

        std::mt19937 random(11);
        for (int round = 0; round < rounds; ++round) {
            std::string destination = root / ("Dest" + std::to_string(round));
            fs::create_directories(destination);
            auto moment = std::chrono::microseconds(random() % std::max<long>(1, long(duration.count())));
            pid_t child = fork();
            if (child == 0) {
                if (workers)
                    setenv("PLATFORM_COPY_WORKERS", workers, 1);
                if (ioUringAsked)
                    setenv("PLATFORM_COPY_URING", "1", 1);
                if (ioUringRefused && !refuseIoUring())
                    _exit(3);
                _exit(copyInto(destination) == noErr ? 0 : 1);
            }
            std::this_thread::sleep_for(moment);
            kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);
            ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "the seccomp filter could not be loaded";
            std::string what = "killed after " + std::to_string(moment.count()) + " us";

            expectOnlyWholeItems(destination, what);

            // The next installation removes the folders of the earlier one and
            // merges the payload again.
            for (const auto& entry : fs::directory_iterator(destination)) {
                if (entry.is_directory() && entry.path().filename().string().rfind("._", 0) != 0) {
                    Location folder = locate(destination);
                    EXPECT_EQ(DeleteDirectory(folder.vRefNum, folder.dirID,
                                              Pascal(entry.path().filename().string())),
                              noErr);
                }
            }
            EXPECT_EQ(copyInto(destination), noErr) << what;
            EXPECT_EQ(treeOf(destination), treeOf(source())) << what;
            expectOnlyWholeItems(destination, what + ", then copied again");
            for (const auto& entry : fs::recursive_directory_iterator(destination))
                EXPECT_FALSE(isPartial(entry.path().filename())) << what << ": " << entry.path() << " was left";
        }
    }

    TempFolder root;
    ScopedEnv env;
};

} // namespace

TEST_F(KilledCopyTest, NoItemUnderItsNameDiffersFromItsSourceAndTheNextCopyCompletes)
{
    killAtRandomMoments(4, nullptr);
}

TEST_F(KilledCopyTest, TwoWorkersCopyingAheadLeaveNothingPartialWhenKilledAtManyMoments)
{
    killAtRandomMoments(8, "2");
}

TEST_F(KilledCopyTest, TwoWorkersThroughIoUringLeaveNothingPartialWhenKilledAtManyMoments)
{
    killAtRandomMoments(8, "2", true);
}

TEST_F(KilledCopyTest, TwoWorkersWithIoUringRefusedLeaveNothingPartialWhenKilledAtManyMoments)
{
    killAtRandomMoments(8, "2", true, true);
}
