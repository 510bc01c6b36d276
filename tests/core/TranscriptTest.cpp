/*
 * Tests small pieces of the core: the transcript's C-style quoting, the parsing of system versions
 * and PLATFORM_* settings, the default volume made when PLATFORM_ROOT is unset, and the write lock
 * on the transcript's file. The settings test passes a lookup function instead of the real
 * environment, so each case is just a map. The lock test forks a child that shares the parent's
 * open file and checks that the child's own lock attempt is refused while the parent holds the
 * lock.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/Environment.h"
#include "core/LockedAppend.h"
#include "core/Transcript.h"
#include "tests/support/ScopedEnv.h"

TEST(Transcript, QuotesTextAsC)
{
    // Worked through: a backslash is doubled, a double quote gets a backslash, the newline, return
    // and tab become \n, \r and \t, byte 0x01 becomes \x01, and the whole is wrapped in double
    // quotes.
    EXPECT_EQ(platform::Transcript::quote("a\\b\"c\n\r\t\x01z"), "\"a\\\\b\\\"c\\n\\r\\t\\x01z\"");
}

TEST(Environment, ReadsSystemVersions)
{
    struct Case {
        const char* text;
        // Expected values, read from the cases: "10.2.8" gives 0x1028, "9.2.2" gives 0x0922 and
        // "10.3" gives 0x1030, with the missing part as 0. A "0x" form is taken as written, and
        // anything else, including trailing characters or a bare "0x", gives 0.
        UInt16 version;
    } cases[] = {{"10.2.8", 0x1028}, {"9.2.2", 0x0922}, {"0x1015", 0x1015}, {"10.3", 0x1030},
                 {"banana", 0}, {"10.2.8x", 0}, {"0x", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(platform::Environment::parseSystemVersion(c.text), c.version) << c.text;
}

TEST(Environment, RefusesASettingItCannotReadNamingIt)
{
    struct Case {
        std::map<std::string, std::string> settings;
        const char* refusal; // the start of the message, "" for none
    } cases[] = {
        {{}, ""},
        {{{"PLATFORM_UI", "qt"}, {"PLATFORM_SYSTEM_VERSION", "9.2.2"}, {"PLATFORM_AUTH", "deny"}}, ""},
        {{{"PLATFORM_ROOT", "/"}, {"PLATFORM_SYSTEM_VERSION", "0x1028"}}, ""},
        {{{"PLATFORM_UI", "gtk"}}, "PLATFORM_UI=gtk cannot be read: set qt, text or headless"},
        {{{"PLATFORM_UI", "text"}}, ""},
        {{{"PLATFORM_SYSTEM_VERSION", "9"}}, "PLATFORM_SYSTEM_VERSION=9 cannot be read"},
        {{{"PLATFORM_SYSTEM_VERSION", "macos9"}}, "PLATFORM_SYSTEM_VERSION=macos9 cannot be read"},
        {{{"PLATFORM_AUTH", "always"}}, "PLATFORM_AUTH=always cannot be read"},
        {{{"PLATFORM_ROOT", "volume"}}, "PLATFORM_ROOT=volume cannot be read"},
        {{{"PLATFORM_ROOT", "/no/such/folder"}}, "PLATFORM_ROOT=/no/such/folder cannot be read"},
    };
    for (const Case& c : cases) {
        // Any name not in the case's map reads as unset, as a null pointer.
        std::string refusal = platform::Environment::unreadableSetting([&](const char* name) -> const char* {
            auto found = c.settings.find(name);
            return found == c.settings.end() ? nullptr : found->second.c_str();
        });
        // Only the start of the message is compared, because the text after the setting's name may
        // go on.
        EXPECT_EQ(refusal.substr(0, std::strlen(c.refusal)), c.refusal);
        // For the "" cases the prefix check above always passes, since substr(0, 0) is empty. This
        // check is what fails a refusal where none is expected, or no refusal where one is.
        EXPECT_EQ(refusal.empty(), *c.refusal == '\0') << refusal;
    }
}

TEST(Environment, WithoutPlatformRootTheDefaultVolumeIsMadeAndHandedOnToARelaunch)
{
    ScopedEnv env;
    env.unset("PLATFORM_ROOT");
    // With PLATFORM_ROOT unset, root() makes the default volume, with an Applications folder in
    // it, and returns its path.
    std::string volume = platform::Environment::root();
    EXPECT_EQ(volume, platform::Environment::defaultRoot());
    EXPECT_NE(volume.find("/dsl-installer/Macintosh HD"), std::string::npos) << volume;
    EXPECT_TRUE(std::filesystem::is_directory(volume + "/Applications"));
    // The default volume is among the settings a relaunch carries, so the relaunched process uses
    // the same folder.
    std::vector<std::string> carried = platform::Environment::settingsToCarry();
    EXPECT_NE(std::find(carried.begin(), carried.end(), "PLATFORM_ROOT=" + volume), carried.end());

    // "/" selects the host's root, which root() gives back as the empty string.
    env.set("PLATFORM_ROOT", "/");
    EXPECT_EQ(platform::Environment::root(), "") << "the host's root only when set so";
}

// A process and the one it relaunched share the transcript's open file:
// the lock still keeps one out while the other writes.
TEST(Transcript, TheLockKeepsOutAProcessThatSharesTheOpenFile)
{
    // The process id in the name keeps concurrent test runs from sharing the file.
    std::string path = std::filesystem::temp_directory_path() / ("transcript-lock-" + std::to_string(getpid()));
    // O_CLOEXEC matters only at exec, so the forked child inherits this descriptor and shares the
    // open file with the parent.
    int shared = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(shared, 0);
    platform::lockForWriting(shared);
    // The parent takes the lock before the fork, so the child makes its attempt while the lock is
    // held.
    pid_t other = ::fork();
    if (other == 0) {
        // A zeroed flock with l_start 0 and l_len 0 covers the whole file.
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        ::_exit(::fcntl(shared, F_SETLK, &whole) == 0 ? 1 : 0);
    }
    int status = 0;
    ::waitpid(other, &status, 0);
    platform::unlock(shared);
    ::close(shared);
    std::filesystem::remove(path);
    // The child exits with 0 only when its F_SETLK, which never waits, was refused.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process got the lock";
}
