/*
 * Tests opening paths below a held folder, and the volume root. openBeneath and
 * openBeneathStepwise go through the same tables and must agree. They open only what lies below
 * the folder, refuse any symbolic link on the way or at the end with ELOOP, refuse "." and ".."
 * parts with EXDEV, and report ENOTDIR and ENOENT as usual. VolumeRoot must keep the folder it
 * first opened, so later opens and appends land there even after its path, or a folder above it,
 * is swapped for a link. VolumeRoot must also turn host paths into paths relative to the root.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "core/BeneathPaths.h"
#include "core/LibSystem.h"
#include "core/VolumeRoot.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A folder with a file two folders down, a link to a folder and a link to a
// file elsewhere, a link on the way, and a file where a folder is expected.
class BeneathTest : public ::testing::Test {
protected:
    // The layout: base/a/b/file, outside/secret/file, base/a/link pointing at the outside secret
    // folder, base/a/b/filelink pointing at the outside file, and base/plain as a plain file.
    void SetUp() override
    {
        fs::create_directories(base / "a/b");
        fs::create_directories(outside.path + "/secret");
        std::ofstream(base / "a/b/file") << "inside";
        std::ofstream(outside / "secret/file") << "outside";
        fs::create_directory_symlink(outside / "secret", base / "a/link");
        fs::create_symlink(outside / "secret/file", base / "a/b/filelink");
        std::ofstream(base / "plain") << "x";
        // An O_PATH descriptor is enough as the base of the opens and needs no read right on the
        // folder.
        folder = ::open(base.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
    }
    void TearDown() override { ::close(folder); }

    TempFolder base;
    TempFolder outside;
    // Holds -1 until SetUp opens the base; TearDown closes it.
    int folder = -1;
};

TEST_F(BeneathTest, ReachesOnlyWhatLiesBelowWithoutFollowingALink)
{
    struct Case {
        const char* relative;
        int flags;
        int error; // 0: opened
    } cases[] = {
        {"a/b/file", O_RDONLY, 0},
        {"a//b/file", O_RDONLY, 0},
        {"", O_PATH | O_DIRECTORY, 0},
        {"a/b", O_PATH | O_DIRECTORY, 0},
        {"a/link/file", O_RDONLY, ELOOP},
        {"a/link", O_PATH | O_DIRECTORY, ELOOP},
        {"a/b/filelink", O_RDONLY, ELOOP},
        {"a/b/../b/file", O_RDONLY, EXDEV},
        {"../x", O_RDONLY, EXDEV},
        {"./a", O_PATH, EXDEV},
        {"plain/file", O_RDONLY, ENOTDIR},
        {"a/missing/file", O_RDONLY, ENOENT},
    };
    // Each function is run over the whole table, so the two must give the same error for every
    // case.
    for (auto open : {&platform::openBeneath, &platform::openBeneathStepwise}) {
        for (const Case& c : cases) {
            errno = 0;
            int opened = open(folder, c.relative, c.flags, 0);
            // errno is compared only when the open failed; a descriptor that did open is closed so
            // the loop does not leak it.
            EXPECT_EQ(opened >= 0 ? 0 : errno, c.error) << c.relative;
            if (opened >= 0)
                ::close(opened);
        }
    }
    // O_NOFOLLOW together with O_PATH opens a link at the end of the path as the link itself; only
    // the stepwise function is checked for this.
    int link = platform::openBeneathStepwise(folder, "a/link", O_PATH | O_NOFOLLOW);
    ASSERT_GE(link, 0) << "a link asked for itself is opened as the link";
    struct stat status {};
    EXPECT_EQ(::fstat(link, &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    ::close(link);
}

TEST_F(BeneathTest, CreatesBelowAndNeverThroughALink)
{
    for (auto open : {&platform::openBeneath, &platform::openBeneathStepwise}) {
        // O_EXCL fails if the file exists, so the file is removed before the second function makes
        // it again.
        int made = open(folder, "a/b/new", O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(made, 0);
        ::close(made);
        EXPECT_TRUE(fs::exists(base / "a/b/new"));
        fs::remove(base / "a/b/new");
        // Creating through the link must fail, and nothing may appear in the outside folder it
        // points to.
        EXPECT_LT(open(folder, "a/link/new", O_WRONLY | O_CREAT, 0600), 0);
        EXPECT_FALSE(fs::exists(outside / "secret/new"));
    }
}

// The volume's root is held from its first use: the folder swapped for a
// link at its path, or a folder above it, still leaves every item reached on
// the folder held, and the log is written there.
TEST(VolumeRoot, KeepsToTheFolderFirstOpenedWhateverIsPutAtItsPath)
{
    TempFolder above;
    TempFolder elsewhere;
    // The volume sits two folders down, so a folder above it can also be swapped out.
    std::string volume = above / "home/Volume";
    fs::create_directories(volume + "/Applications");
    fs::create_directories(elsewhere / "Applications");
    ScopedEnv env;
    env.set("PLATFORM_ROOT", volume);
    // The first call opens and holds the root named by PLATFORM_ROOT; the swaps below happen only
    // after this.
    ASSERT_GE(platform::VolumeRoot::handle(), 0);
    EXPECT_EQ(platform::VolumeRoot::path(), volume);

    struct Swap {
        const char* what;
        std::string moved;  // where the real folder goes
        std::string at;     // the path that becomes a link to elsewhere
    } swaps[] = {
        {"the volume itself", above / "home/Volume.moved", volume},
        {"a folder above it", above / "home.moved", above / "home"},
    };
    for (const Swap& swap : swaps) {
        // The real folder is moved away, a link to the other folder takes its path, and both are
        // undone at the end of each swap.
        fs::rename(swap.at, swap.moved);
        fs::create_directory_symlink(elsewhere.path, swap.at);
        // appendToVolumeFile returns an error number, with 0 for success, and must write into the
        // held folder and not through the link.
        EXPECT_EQ(platform::appendToVolumeFile("/Applications/log", "line\n", 0644), 0) << swap.what;
        // The host path goes through the swapped path, yet it is resolved against the held root,
        // so it still reaches the real Applications folder.
        int folder = platform::VolumeRoot::open(volume + "/Applications", O_PATH | O_DIRECTORY);
        EXPECT_GE(folder, 0) << swap.what;
        if (folder >= 0)
            ::close(folder);
        EXPECT_FALSE(fs::exists(elsewhere / "Applications/log")) << swap.what;
        fs::remove(swap.at);
        fs::rename(swap.moved, swap.at);
    }
    // Two lines, one per swap, both written into the real folder.
    EXPECT_EQ(TempFolder::readFile(volume + "/Applications/log"), "line\nline\n");

    // A folder inside the volume swapped for a link is refused, not followed.
    fs::rename(volume + "/Applications", volume + "/Applications.moved");
    fs::create_directory_symlink(elsewhere / "Applications", volume + "/Applications");
    // Inside the held root, a folder swapped for a link is refused with ELOOP.
    EXPECT_EQ(platform::appendToVolumeFile("/Applications/log", "line\n", 0644), ELOOP);
    EXPECT_FALSE(fs::exists(elsewhere / "Applications/log"));
}

TEST(VolumeRoot, NamesPathsBelowTheRootAndNoOthers)
{
    TempFolder volume;
    ScopedEnv env;
    // The trailing slash on PLATFORM_ROOT must not change which paths count as below it.
    env.set("PLATFORM_ROOT", volume.path + "/");
    struct Case {
        std::string hostPath;
        const char* relative; // null: outside
    } cases[] = {
        {volume.path, ""},
        {volume / "a/b", "a/b"},
        {volume / "a/./b/", "a/b"},
        {volume / "a/../b", "b"},
        {volume / "..", nullptr},
        {volume.path + "x/a", nullptr},
        {"/elsewhere", nullptr},
        {"relative", nullptr},
    };
    for (const Case& c : cases) {
        std::optional<std::string> relative = platform::VolumeRoot::relativePath(c.hostPath);
        EXPECT_EQ(relative.has_value(), c.relative != nullptr) << c.hostPath;
        // The relative text is compared only when both sides have one; a mismatch in presence is
        // already reported above.
        if (relative && c.relative) {
            EXPECT_EQ(*relative, c.relative) << c.hostPath;
        }
    }
}

} // namespace
