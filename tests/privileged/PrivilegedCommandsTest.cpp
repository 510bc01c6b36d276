#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/Askpass.h"
#include "files/Files.h"
#include "security/PrivilegedBroker.h"
#include "security/PrivilegedLauncher.h"
#include "system/UtilsOsx.h"
#include "tests/support/Eventually.h"
#include "tests/support/RecordedLines.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Uses lstat, so a symbolic link reports its own mode and owner rather than its target's; if the
// call fails, the zeroed struct is returned.
struct stat statusOf(const std::string& path)
{
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status;
}

// Mode and owner, the things a privileged tool could take from another user.
std::string modeAndOwner(const std::string& path)
{
    struct stat status = statusOf(path);
    char text[64];
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file
    // type, so a root-owned folder of mode 0755 reads "755 0:0".
    std::snprintf(text, sizeof text, "%o %u:%u", unsigned(status.st_mode & 07777), unsigned(status.st_uid),
                  unsigned(status.st_gid));
    return text;
}

// Creates a folder, or a file holding "private", then gives it the mode and the same number as
// user and group id. lchown changes a link itself rather than what it leads to.
void makeItem(const std::string& path, bool folder, mode_t mode, uid_t owner)
{
    if (folder)
        fs::create_directory(path);
    else
        std::ofstream(path) << "private";
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    // A failed ASSERT here only returns from this helper, but it still marks the test failed;
    // chown to another user needs root.
    ASSERT_EQ(::lchown(path.c_str(), owner, owner), 0) << "tests of the privileged commands run as root";
}

// The script gets mode 0755 so that it can be started directly by its path, through its #!/bin/sh
// line.
void writeProgram(const std::string& path, const std::string& script)
{
    std::ofstream(path) << "#!/bin/sh\n" << script;
    ::chmod(path.c_str(), 0755);
}

// An emulated startup volume in a temporary folder holding an extensions
// folder with one driver bundle; the administrator right is granted unless a
// test says otherwise, and every start goes to the transcript.
class PrivilegedCommandsTest : public ::testing::Test {
protected:
    // Points the emulated root and transcript at the temporary folder and grants the right by
    // default. It then builds Extensions/Driver.kext/Contents/Info.plist and maps the Extensions
    // folder to the vRefNum and dirID that every command receives.
    void SetUp() override
    {
        env.set("PLATFORM_ROOT", folder.path);
        env.set("PLATFORM_TRANSCRIPT", folder / "transcript");
        env.set("PLATFORM_AUTH", "grant");
        // Cutting plist() at its last '/' leaves ".../Extensions/Driver.kext/Contents", so
        // create_directories makes Extensions and Driver.kext on the way.
        fs::create_directories(plist().substr(0, plist().rfind('/')));
        std::ofstream(plist()) << "<plist/>";
        ASSERT_EQ(platform::locateFolder(extensions(), &vRefNum, &dirID), noErr);
    }

    std::string extensions() const { return folder / "Extensions"; }
    std::string driver() const { return extensions() + "/Driver.kext"; }
    std::string plist() const { return driver() + "/Contents/Info.plist"; }

    std::vector<std::string> events() const { return transcriptEvents(folder / "transcript"); }
    // Reads the lines the commands logged under the folder; tests that need a clean log remove
    // "DSL Installer Log File".
    std::vector<std::string> log() const { return logLines(folder.path); }

    // Builds the transcript form of a start: {"/bin/chmod", "-R"} gives exec "/bin/chmod" "-R".
    // Words are not escaped, so this matches only words without quotes.
    static std::string quoted(const std::vector<std::string>& words)
    {
        std::string line = "exec";
        for (const std::string& word : words)
            line += " \"" + word + "\"";
        return line;
    }

    // sudo and pkexec stand-ins, found first in PATH: they ask nobody, and
    // run the command, or exit with the given status as a refusal does. The
    // sudo stand-in writes the options it was given to "sudo options".
    void useStandIns(int pkexecStatus = -1, int sudoStatus = -1)
    {
        fs::create_directory(folder / "bin");
        std::string sudoOptions = folder / "sudo options";
        writeProgram(folder / "bin/sudo",
                     sudoStatus >= 0 ? "exit " + std::to_string(sudoStatus) + "\n"
                                     : "options=\nwhile [ \"$1\" != -- ]; do options=\"$options$1 \"; shift; done\n"
                                       "[ -z \"$MACPLATFORM_ASKPASS\" ] || dialog=' (dialog)'\n"
                                       "echo \"$options$SUDO_ASKPASS$dialog\" > '" + sudoOptions + "'\n"
                                       "shift\nexec \"$@\"\n");
        writeProgram(folder / "bin/pkexec",
                     pkexecStatus >= 0 ? "exit " + std::to_string(pkexecStatus) + "\n" : "exec \"$@\"\n");
        // Prefixing PATH makes these scripts win over any real sudo or pkexec.
        env.set("PATH", folder / "bin" + ":" + std::getenv("PATH"));
    }

    TempFolder folder;
    ScopedEnv env;
    // Both are filled by SetUp through locateFolder and name the Extensions folder; they stay 0 if
    // that lookup fails.
    short vRefNum = 0;
    long dirID = 0;
};

} // namespace

TEST_F(PrivilegedCommandsTest, SetPermissionsStartsChmodThenChownOnTheWholeTree)
{
    // The driver folder, its Contents folder and Info.plist start at 0700, and the last two belong
    // to uid 1, so the -R effects can be seen at every level.
    ASSERT_EQ(::chmod(driver().c_str(), 0700), 0);
    for (const std::string& path : {driver() + "/Contents", plist()})
        makeItem(path, path != plist(), 0700, 1);

    // False means both tools were started: chmod first, then chown, each on the whole driver
    // folder.
    EXPECT_FALSE(setPermissions(vRefNum, dirID, "Driver.kext", "755", "root:wheel"));

    EXPECT_EQ(events(), (std::vector<std::string>{quoted({"/bin/chmod", "-R", "755", driver()}),
                                                  quoted({"/usr/sbin/chown", "-R", "root:wheel", driver()})}));
    EXPECT_EQ(log(), (std::vector<std::string>{"UtilsOsx->UnixCmd: /bin/chmod -R 755  " + driver(),
                                               "UtilsOsx->UnixCmd: /usr/sbin/chown -R root:wheel  " + driver()}));
    // The tools really ran, recursively; the Mac's group wheel is group 0 here.
    EXPECT_TRUE(eventually([&] { return modeAndOwner(plist()) == "755 0:0" && modeAndOwner(driver()) == "755 0:0"; }));
    int ignored;
    // With WNOHANG, waitpid returns -1 only when this process has no children at all, running or
    // ended, so any unreaped tool fails the check.
    EXPECT_EQ(::waitpid(-1, &ignored, WNOHANG), -1) << "a started tool was left to be reaped";
}

TEST_F(PrivilegedCommandsTest, CommandsPutTheirArgumentsBeforeTheTargetPath)
{
    // Each case pairs a command with the single exec line, the single log line and the on-disk
    // effect it must produce; the target path always comes last.
    struct Case {
        const char* what;
        std::function<bool()> command;
        std::vector<std::string> exec;
        std::string logLine;
        std::function<bool()> done; // the tool's effect, once it has run
    } cases[] = {
        {"mode only, a file", [&] { return setPermissions(vRefNum, dirID, ":Driver.kext:Contents:Info.plist", "777", nullptr); },
         {"/bin/chmod", "-R", "777", plist()}, "UtilsOsx->UnixCmd: /bin/chmod -R 777  " + plist(),
         [&] { return (statusOf(plist()).st_mode & 07777) == 0777; }},
        {"no arguments, the folder itself",
         [&] { return unixCommand(vRefNum, dirID, nullptr, "/usr/bin/touch", nullptr, 0); },
         {"/usr/bin/touch", extensions()}, "UtilsOsx->UnixCmd: /usr/bin/touch  " + extensions(),
         [&] { return statusOf(extensions()).st_mtime > 1000000000; }},
        {"a partial path",
         [&] {
             // "@1234" makes touch set the time to 1234 seconds after the epoch, which the done
             // check compares with st_mtime.
             const char* arguments[] = {"-d", "@1234"};
             return unixCommand(vRefNum, dirID, ":Driver.kext:Contents:Info.plist", "/usr/bin/touch", arguments, 2);
         },
         {"/usr/bin/touch", "-d", "@1234", plist()}, "UtilsOsx->UnixCmd: /usr/bin/touch -d @1234  " + plist(),
         [&] { return statusOf(plist()).st_mtime == 1234; }},
    };
    // Putting the Extensions folder's times at second 1000 lets the argument-less touch case prove
    // it ran: its mtime exceeds 1000000000 only after touch sets the current time.
    struct timeval longAgo[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(::utimes(extensions().c_str(), longAgo), 0);
    for (const Case& c : cases) {
        // The transcript and log are removed before each case, so the single-entry comparisons see
        // only that case's start.
        fs::remove(folder / "transcript");
        fs::remove(folder / "DSL Installer Log File");
        EXPECT_FALSE(c.command()) << c.what;
        EXPECT_EQ(events(), std::vector<std::string>{quoted(c.exec)}) << c.what;
        EXPECT_EQ(log(), std::vector<std::string>{c.logLine}) << c.what;
        EXPECT_TRUE(eventually(c.done)) << c.what;
    }
}

// A driver's name may be as long as a Mac name: 200 bytes here.
TEST_F(PrivilegedCommandsTest, ADriverOfALongNameGetsItsModeAndOwner)
{
    // 195 'd's plus ".kext" give a 200-byte name, passed to setPermissions as the partial name.
    std::string name = std::string(195, 'd') + ".kext";
    std::string longDriver = extensions() + "/" + name;
    std::filesystem::create_directories(longDriver + "/Contents");
    std::ofstream(longDriver + "/Contents/Info.plist") << "<plist/>";
    ASSERT_EQ(::chmod(longDriver.c_str(), 0700), 0);

    EXPECT_FALSE(setPermissions(vRefNum, dirID, name.c_str(), "755", "root:wheel"));

    EXPECT_EQ(events(), (std::vector<std::string>{quoted({"/bin/chmod", "-R", "755", longDriver}),
                                                  quoted({"/usr/sbin/chown", "-R", "root:wheel", longDriver})}));
    EXPECT_TRUE(eventually([&] {
        struct stat status = statusOf(longDriver);
        return (status.st_mode & 07777) == 0755 && status.st_uid == 0 && status.st_gid == 0;
    }));
}

// Another user who can write the extensions folder puts something of theirs
// where a driver goes. The tools leave it, and what it leads to, as it was.
TEST_F(PrivilegedCommandsTest, PlantedItemsAreNeverReachedByTheTools)
{
    TempFolder elsewhere;
    // Each case plants Planted.kext in its own way, lists the paths whose mode and owner must not
    // change, and gives the reason the refusal message must name.
    struct Case {
        const char* what;
        std::function<void()> plant;
        std::vector<std::string> kept; // mode and owner must not change
        const char* reason;
    } cases[] = {
        {"a link to another user's folder",
         [&] {
             makeItem(elsewhere / "folder", true, 0700, 1);
             makeItem(elsewhere / "folder/file", false, 0600, 1);
             fs::create_directory_symlink(elsewhere / "folder", extensions() + "/Planted.kext");
         },
         {elsewhere / "folder", elsewhere / "folder/file"}, "it is a symbolic link"},
        {"a link to another user's file",
         [&] {
             makeItem(elsewhere / "file", false, 0600, 1);
             fs::create_symlink(elsewhere / "file", extensions() + "/Planted.kext");
         },
         {elsewhere / "file"}, "it is a symbolic link"},
        {"a second link to the administrator's file",
         [&] {
             // The file belongs to uid 0, yet a second hard link inside Extensions makes its link
             // count 2, and that alone must be refused.
             makeItem(elsewhere / "shadow", false, 0600, 0);
             fs::create_hard_link(elsewhere / "shadow", extensions() + "/Planted.kext");
         },
         {elsewhere / "shadow"}, "it is a file with more than one link"},
        {"another user's folder",
         [&] {
             makeItem(extensions() + "/Planted.kext", true, 0700, 1);
             makeItem(extensions() + "/Planted.kext/file", false, 0600, 1);
         },
         {extensions() + "/Planted.kext", extensions() + "/Planted.kext/file"}, "it belongs to another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all does not follow links, so clearing the last case's plant never touches what a
        // link led to.
        fs::remove_all(extensions() + "/Planted.kext");
        c.plant();
        std::vector<std::string> before;
        for (const std::string& path : c.kept)
            before.push_back(modeAndOwner(path));
        // Info.plist is put back to 0600 each time, so the later chmod on Driver.kext shows as a
        // change to 0755.
        ASSERT_EQ(::chmod(plist().c_str(), 0600), 0);

        testing::internal::CaptureStderr();
        // True means nothing was started for the planted item; the refusal is only written to
        // stderr, captured here.
        EXPECT_TRUE(setPermissions(vRefNum, dirID, "Planted.kext", "755", "root:wheel"));
        std::string refusals = testing::internal::GetCapturedStderr();
        // The next command of the run still reaches its own driver.
        EXPECT_FALSE(setPermissions(vRefNum, dirID, "Driver.kext", "755", nullptr));
        EXPECT_TRUE(eventually([&] { return (statusOf(plist()).st_mode & 07777) == 0755; }));

        for (size_t i = 0; i < c.kept.size(); ++i)
            EXPECT_EQ(modeAndOwner(c.kept[i]), before[i]) << c.kept[i];
        std::string planted = extensions() + "/Planted.kext";
        EXPECT_NE(refusals.find("Not starting /bin/chmod on " + planted + ": " + c.reason), std::string::npos)
            << refusals;
        // No mention of chown shows that setPermissions stops after chmod is refused.
        EXPECT_EQ(refusals.find("/usr/sbin/chown"), std::string::npos) << "a refused chmod is not followed by chown";
    }
}

// The program folder is swapped for a link to another folder after its path
// was logged, at the moment the command goes out: the tool still reaches the
// folder that the run made, wherever it now is, and nothing else.
TEST_F(PrivilegedCommandsTest, AFolderSwappedForALinkBeforeTheCommandIsNotReached)
{
    TempFolder elsewhere;
    std::string program = folder / "DSL Modem";
    makeItem(program, true, 0700, 0);
    makeItem(program + "/file", false, 0600, 0);
    makeItem(elsewhere / "secret", true, 0700, 1);
    makeItem(elsewhere / "secret/file", false, 0600, 1);
    SInt16 programVolume = 0;
    long programID = 0;
    // Gives the program folder its own volume and folder id, so the command targets it with no
    // partial name.
    ASSERT_EQ(platform::locateFolder(program, &programVolume, &programID), noErr);

    // The hook runs just before the command goes out. The assert inside only returns from the
    // hook, and it checks that the log line was already written before the folder is moved away
    // and a link to uid 1's folder takes its path.
    platform::PrivilegedLauncher::setBeforeCommandForTesting([&] {
        ASSERT_TRUE(fs::exists(folder / "DSL Installer Log File")) << "the swap comes after the log line";
        fs::rename(program, folder / "Moved");
        fs::create_directory_symlink(elsewhere / "secret", program);
    });
    EXPECT_FALSE(setPermissions(programVolume, programID, nullptr, "755", nullptr));
    // Clearing the hook keeps it from firing in later tests.
    platform::PrivilegedLauncher::setBeforeCommandForTesting({});

    // Log and transcript still show the original path, yet only the moved folder and its file
    // change, and the linked-to folder keeps 700 1:1.
    EXPECT_EQ(log(), std::vector<std::string>{"UtilsOsx->UnixCmd: /bin/chmod -R 755  " + program});
    EXPECT_EQ(events(), std::vector<std::string>{quoted({"/bin/chmod", "-R", "755", program})});
    EXPECT_TRUE(eventually([&] { return modeAndOwner(folder / "Moved/file") == "755 0:0"; }));
    EXPECT_EQ(modeAndOwner(folder / "Moved"), "755 0:0");
    EXPECT_EQ(modeAndOwner(elsewhere / "secret"), "700 1:1");
    EXPECT_EQ(modeAndOwner(elsewhere / "secret/file"), "600 1:1");
}

TEST_F(PrivilegedCommandsTest, MissingTargetStartsNothing)
{
    // True: the missing name starts nothing. The chmod line is logged with an empty path, followed
    // by "Can't get path", and chown is never tried.
    EXPECT_TRUE(setPermissions(vRefNum, dirID, "Missing.kext", "755", "root:wheel"));

    EXPECT_TRUE(events().empty());
    EXPECT_EQ(log(), (std::vector<std::string>{"UtilsOsx->UnixCmd: /bin/chmod -R 755  ",
                                               "UtilsOsx->UnixCmd: Can't get path"}));
}

TEST_F(PrivilegedCommandsTest, RefusedRightStartsNothingAndSkipsChown)
{
    struct Case {
        const char* what;
        std::function<void()> refuse;
    } cases[] = {
        {"deny", [&] { env.set("PLATFORM_AUTH", "deny"); }},
        {"pkexec dismissed (126)", [&] { useStandIns(126); env.set("PLATFORM_AUTH", "pkexec"); }},
        {"pkexec not authorized (127)", [&] { useStandIns(127); env.set("PLATFORM_AUTH", "pkexec"); }},
        {"sudo refused", [&] { useStandIns(-1, 1); env.set("PLATFORM_AUTH", "sudo"); }},
    };
    // Info.plist at 0600 lets a wrongly started chmod show up as a changed mode.
    ASSERT_EQ(::chmod(plist().c_str(), 0600), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(folder / "transcript");
        fs::remove(folder / "DSL Installer Log File");
        c.refuse();

        EXPECT_TRUE(setPermissions(vRefNum, dirID, "Driver.kext", "755", "root:wheel"));
        std::string made = folder / "made";
        // The arguments array ends in nullptr, the argv convention authorizeAndExecute receives.
        const char* arguments[] = {made.c_str(), nullptr};
        EXPECT_TRUE(authorizeAndExecute("/bin/mkdir", arguments, false));

        // One "auth-denied" per call. The chmod line is logged before the right is asked, and
        // neither chown nor mkdir adds a line.
        EXPECT_EQ(events(), (std::vector<std::string>{"auth-denied", "auth-denied"}));
        EXPECT_EQ(log(), (std::vector<std::string>{"UtilsOsx->UnixCmd: /bin/chmod -R 755  " + driver()}));
        // Nothing can be polled for here, so a fixed 100 ms gives a wrongly started tool time to
        // act before its effects are looked for.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(statusOf(plist()).st_mode & 07777, 0600u);
        EXPECT_FALSE(fs::exists(made));
        int ignored;
        EXPECT_EQ(::waitpid(-1, &ignored, WNOHANG), -1) << "a refused prompt was left to be reaped";
    }
}

// Whatever way the right is obtained, the program is reached whatever its
// path holds and its arguments arrive byte for byte: "=", blanks, quotes,
// backslashes and line ends included. (A script started from its open file
// knows itself by that file's descriptor, so only the arguments are kept.)
TEST_F(PrivilegedCommandsTest, AuthorizeAndExecuteStartsTheProgramWithItsArgumentsUnchanged)
{
    // The folder name holds '=', blanks, single and double quotes, a backslash and a newline, and
    // the program's own name holds '='.
    std::string odd = folder / "a=b 'single' \"double\" back\\slash\nline";
    fs::create_directory(odd);
    std::string program = odd + "/record=arguments";
    std::string received = folder / "received";
    // The script writes each argument followed by a NUL byte, so the empty argument and the
    // embedded newline stay distinguishable in the comparison.
    writeProgram(program, "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + received + "'\n");
    const std::vector<std::string> arguments = {"x=y", "two words", "it's \"quoted\"", "new\nline", "", "\\", "\t-R"};
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    // The argv handed over ends in nullptr; expected is built the same way the script writes, one
    // NUL after each argument.
    argv.push_back(nullptr);
    std::string expected;
    for (const std::string& argument : arguments)
        expected += argument + '\0';

    useStandIns();
    for (const char* mode : {"grant", "sudo", "pkexec"}) {
        SCOPED_TRACE(mode);
        env.set("PLATFORM_AUTH", mode);
        fs::remove(received);
        // False means the program was started; the file it writes shows what arguments it
        // received.
        EXPECT_FALSE(authorizeAndExecute(program.c_str(), argv.data(), false));
        EXPECT_TRUE(eventually([&] { return folder.read("received") == expected; })) << folder.read("received");
    }
    // authorizeAndExecute writes nothing to the installer log in any of the three modes.
    EXPECT_TRUE(log().empty());
}

// sudo asks through the helper the user chose, else through the program's
// own password dialog when there is a display and the program has one, else
// on the terminal.
TEST_F(PrivilegedCommandsTest, SudoAsksThroughTheChosenHelperTheDialogOrTheTerminal)
{
    // The test program's own path, read from /proc/self/exe, is what the dialog case expects as
    // sudo's askpass helper.
    std::string self = fs::read_symlink("/proc/self/exe");
    struct Case {
        const char* askpass;
        const char* display;
        bool hasDialog;
        std::string options;
    } cases[] = {
        {"/usr/local/bin/my-askpass", nullptr, false, "-A /usr/local/bin/my-askpass"},
        {nullptr, nullptr, false, ""},
        {nullptr, ":99", false, ""},
        {nullptr, nullptr, true, ""},
        {nullptr, ":99", true, "-A -p %p " + self + " (dialog)"}, // sudo names whose password it asks
        {"/usr/local/bin/my-askpass", ":99", true, "-A /usr/local/bin/my-askpass"},
    };
    useStandIns();
    env.set("PLATFORM_AUTH", "sudo");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        c.askpass ? env.set("SUDO_ASKPASS", c.askpass) : env.unset("SUDO_ASKPASS");
        c.display ? env.set("DISPLAY", c.display) : env.unset("DISPLAY");
        if (c.hasDialog)
            platform::Askpass::makeAvailable();
        fs::remove(folder / "sudo options");
        EXPECT_FALSE(setPermissions(vRefNum, dirID, "Driver.kext", "755", nullptr));
        EXPECT_EQ(readLines(folder / "sudo options"), std::vector<std::string>{c.options});
    }
}

// The broker takes a person's file only as a descriptor opened for what it
// serves: one opened for no access, or for reading where writing is its
// use, grants nothing and is left out; output that cannot be written goes
// nowhere. The program learns which descriptor is which, and who asked.
TEST_F(PrivilegedCommandsTest, TheBrokerHandsOnOnlyDescriptorsOpenedForWhatTheyServe)
{
    std::string report = folder / "report";
    std::string program = folder / "program";
    // The program writes its handed-descriptor list, its person, its transcript setting and
    // whatever descriptor 4 holds to the report, then prints "output" to its standard output.
    writeProgram(program, "{ echo \"$MACPLATFORM_HANDED\"; echo \"$MACPLATFORM_PERSON\"; echo \"$PLATFORM_TRANSCRIPT\";"
                          " cat <&4; } > '" + report + "'\necho output\n");
    std::string kept = folder / "kept";
    std::ofstream(kept) << "the administrator's";
    std::ofstream(folder / "record") << "recorded\n";
    // O_PATH gives a descriptor that can neither read nor write; it is offered both as output and
    // as the transcript.
    int noAccess = ::open(kept.c_str(), O_PATH | O_CLOEXEC);
    int readOnly = ::open(kept.c_str(), O_RDONLY | O_CLOEXEC);
    int record = ::open((folder / "record").c_str(), O_RDWR | O_CLOEXEC);
    int executable = ::open(program.c_str(), O_RDONLY | O_CLOEXEC);

    std::unique_ptr<platform::PrivilegedBroker> broker = platform::PrivilegedBroker::start({}, {});
    ASSERT_TRUE(broker);
    platform::PrivilegedBroker::Request request;
    request.settings = {"PLATFORM_TRANSCRIPT=" + kept, "PLATFORM_UI=headless"};
    request.argv = {program};
    // The program is given as an open descriptor, and the request's argv carries only its path.
    request.program = executable;
    request.output = noAccess;
    request.files = {{"transcript", noAccess}, {"script", readOnly}, {"record", record}};
    EXPECT_TRUE(broker->run(request));

    EXPECT_TRUE(eventually([&] { return folder.read("report").find("recorded") != std::string::npos; }));
    // Only record is handed on, as descriptor 4. The person is the caller's uid, and the
    // transcript line is empty because the path-named setting is dropped.
    EXPECT_EQ(folder.read("report"), "record=4\n" + std::to_string(::getuid()) + "\n\nrecorded\n")
        << "no transcript setting either: a file is never named by its path";
    // Neither the transcript setting nor the O_PATH output wrote to kept.
    EXPECT_EQ(folder.read("kept"), "the administrator's");
    for (int descriptor : {noAccess, readOnly, record, executable})
        ::close(descriptor);
}

// The display's settings cross as names only: a display or runtime folder
// given as a path, and a platform plugin's options (which may name a file to
// open), stay on the asking side.
TEST_F(PrivilegedCommandsTest, TheBrokerPassesDisplaySettingsThatNameNoFileOrSocket)
{
    std::string report = folder / "report";
    std::string program = folder / "program";
    // The script writes the four variables, sorted, to a .part file and then renames it, so the
    // exists poll never sees a half-written report.
    writeProgram(program, "env | grep -E '^(DISPLAY|WAYLAND_DISPLAY|XDG_RUNTIME_DIR|QT_QPA_PLATFORM)=' | sort > '" +
                              report + ".part'\nmv '" + report + ".part' '" + report + "'\n");
    std::string ownRuntime = "/run/user/" + std::to_string(::getuid());
    struct Case {
        std::vector<std::string> settings;
        std::string passed;
    } cases[] = {
        {{"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0", "XDG_RUNTIME_DIR=" + ownRuntime, "QT_QPA_PLATFORM=xcb"},
         "DISPLAY=:0\nQT_QPA_PLATFORM=xcb\nWAYLAND_DISPLAY=wayland-0\nXDG_RUNTIME_DIR=" + ownRuntime + "\n"},
        {{"DISPLAY=localhost:10.0", "QT_QPA_PLATFORM=offscreen:configfile=/etc/shadow"},
         "DISPLAY=localhost:10.0\nQT_QPA_PLATFORM=offscreen\n"},
        {{"DISPLAY=/tmp/socket:0", "WAYLAND_DISPLAY=/run/docker.sock", "XDG_RUNTIME_DIR=/run/user/" + std::to_string(::getuid() + 1),
          "QT_QPA_PLATFORM=linuxfb:fb=/dev/sda;wayland"},
         "QT_QPA_PLATFORM=linuxfb;wayland\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.front());
        fs::remove(report);
        // Each case opens the program anew and starts its own broker, and closes the descriptor at
        // the end.
        int executable = ::open(program.c_str(), O_RDONLY | O_CLOEXEC);
        std::unique_ptr<platform::PrivilegedBroker> broker = platform::PrivilegedBroker::start({}, {});
        ASSERT_TRUE(broker);
        platform::PrivilegedBroker::Request request;
        request.settings = c.settings;
        request.argv = {program};
        request.program = executable;
        EXPECT_TRUE(broker->run(request));
        EXPECT_TRUE(eventually([&] { return fs::exists(report); }));
        EXPECT_EQ(folder.read("report"), c.passed);
        ::close(executable);
    }
}

TEST_F(PrivilegedCommandsTest, GetPathNamesExistingItemsOnly)
{
    struct Case {
        const char* name;
        // A null name gives the folder itself, a partial name gives the full path, and a missing
        // item at any depth gives an empty string.
        std::string expected;
    } cases[] = {
        {nullptr, extensions()},
        {"Driver.kext", driver()},
        {":Driver.kext:Contents:Info.plist", plist()},
        {"Missing.kext", ""},
        {":Driver.kext:Missing", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(getPath(vRefNum, dirID, c.name)), c.expected) << (c.name ? c.name : "(null)");

    // A name longer than a length-prefixed string holds must not be cut to one
    // that names another item.
    std::string longName(300, 'a');
    // A folder named by the first 255 characters exists, yet the 300-character name must still
    // give an empty string.
    fs::create_directory(extensions() + "/" + longName.substr(0, 255));
    EXPECT_EQ(std::string(getPath(vRefNum, dirID, longName.c_str())), "");
}
