/*
 * Tests the emulated authorization calls and the launcher's host mapping. With PLATFORM_AUTH at
 * grant, creating a reference, copying the execute right and executing with privileges starts the
 * tool, records its exec line and leaves no child to reap. With deny, nothing starts and only
 * "auth-denied" is recorded.
 */
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "security/Authorization.h"
#include "security/PrivilegedLauncher.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

namespace {

class AuthorizationTest : public ::testing::Test {
protected:
    void SetUp() override { env.set("PLATFORM_TRANSCRIPT", folder / "transcript"); }

    // Asks for the administrator right and, if held, starts the tool.
    OSStatus execute(const char* tool, std::vector<const char*> args)
    {
        // The reference is always freed, whether or not the right was obtained; the execute call
        // runs only when copying the right succeeded.
        AuthorizationRef ref = nullptr;
        EXPECT_EQ(AuthorizationCreate(nullptr, nullptr, kAuthorizationFlagDefaults, &ref), errAuthorizationSuccess);
        AuthorizationItem right{kAuthorizationRightExecute, 0, nullptr, 0};
        AuthorizationRights rights{1, &right};
        OSStatus status = AuthorizationCopyRights(
            ref, &rights, nullptr,
            kAuthorizationFlagInteractionAllowed | kAuthorizationFlagExtendRights | kAuthorizationFlagPreAuthorize,
            nullptr);
        if (status == errAuthorizationSuccess) {
            // The argument list must end in nullptr for AuthorizationExecuteWithPrivileges.
            args.push_back(nullptr);
            FILE* pipe = nullptr;
            status = AuthorizationExecuteWithPrivileges(ref, tool, kAuthorizationFlagDefaults,
                                                        const_cast<char* const*>(args.data()), &pipe);
        }
        AuthorizationFree(ref, kAuthorizationFlagDefaults);
        return status;
    }

    void waitFor(const std::string& path)
    {
        // Polls at most 100 times, 20 ms apart, about two seconds in all, since the tool runs
        // without being waited for.
        for (int i = 0; i < 100 && !std::filesystem::exists(path); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    TempFolder folder;
    ScopedEnv env;
};

} // namespace

TEST_F(AuthorizationTest, GrantedRightStartsTheToolWithoutWaitingOrZombie)
{
    env.set("PLATFORM_AUTH", "grant");
    std::string target = folder / "made";
    ASSERT_EQ(execute("/bin/mkdir", {target.c_str()}), errAuthorizationSuccess);
    waitFor(target);
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_NE(folder.read("transcript").find("exec \"/bin/mkdir\" \"" + target + "\""), std::string::npos);
    int status;
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1); // no child of ours is left to reap
}

TEST_F(AuthorizationTest, RefusedRightStartsNothing)
{
    env.set("PLATFORM_AUTH", "deny");
    std::string target = folder / "touched";
    EXPECT_NE(execute("/usr/bin/touch", {target.c_str()}), errAuthorizationSuccess);
    // A refusal gives nothing to poll for, so a fixed 100 ms lets a wrongly started touch act
    // before its file is looked for.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(target));
    std::string transcript = folder.read("transcript");
    EXPECT_NE(transcript.find("auth-denied"), std::string::npos);
    EXPECT_EQ(transcript.find("exec"), std::string::npos);
}

TEST(PrivilegedLauncher, ResolvesMacToolsAndTheWheelGroupOnThisHost)
{
    EXPECT_TRUE(std::filesystem::exists(platform::PrivilegedLauncher::resolveTool("/usr/sbin/chown")));
    std::vector<std::string> args = platform::PrivilegedLauncher::hostArguments("/usr/sbin/chown", {"-R", "root:wheel"});
    // On a host without a wheel group, chown's "root:wheel" becomes "root:0". Arguments to chmod
    // are never rewritten.
    if (::getgrnam("wheel") == nullptr) {
        EXPECT_EQ(args[1], "root:0");
    }
    EXPECT_EQ(platform::PrivilegedLauncher::hostArguments("/bin/chmod", {"-R", "root:wheel"})[1], "root:wheel");
}
