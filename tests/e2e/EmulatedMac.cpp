/*
 * Sets up and drives an emulated Macintosh. The constructor makes the system folders of one
 * generation, where a version starting with "9." selects Mac OS 9, and copies the bundle onto the
 * volume with cp -a. run and start build one shell command through commandLine and startCommand.
 * The command exports PLATFORM_* settings that point at the volume and at the script and
 * transcript files in the temporary folder, then execs the program, optionally under a time limit
 * or as another user. A run counts as over when no process in /proc has its executable on the
 * volume. The transcript's lines, each starting with the writing process's id, are read back by
 * events, processCount and lines.
 */
#include "EmulatedMac.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The folders every Mac OS X volume gets; the folders in the next list are for Mac OS 9.
const std::vector<std::string> macOsXFolders = {"Applications", "System/Library/Extensions", "Library/Modem Scripts",
                                                "Library/Preferences"};
const std::vector<std::string> macOs9Folders = {"Applications", "System Folder/Extensions/Modem Scripts",
                                                "System Folder/Preferences", "System Folder/Control Panels"};

// A word for the shell, whatever it holds.
std::string quoted(const std::string& text)
{
    // Each single quote is closed, escaped and reopened: it's becomes 'it'\''s'.
    std::string word = "'";
    for (char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

} // namespace

EmulatedMac::EmulatedMac(const std::string& systemVersion, const std::string& volumeName, const std::string& bundle)
    : systemVersion(systemVersion), volumeName(volumeName)
{
    // rfind with position 0 tests for a prefix: "9.2.2" selects the Mac OS 9 folders, and "10.2.8"
    // selects the Mac OS X ones.
    for (const std::string& folderName : systemVersion.rfind("9.", 0) == 0 ? macOs9Folders : macOsXFolders)
        fs::create_directories(volume() + "/" + folderName);
    // cp -a keeps modes and links, so the bundle's programs stay executable on the copy.
    std::string copy = "cp -a " + quoted(bundle) + " " + quoted(volume() + "/Installer.app");
    if (std::system(copy.c_str()) != 0)
        throw std::runtime_error("cannot copy the installer bundle " + bundle);
}

std::string EmulatedMac::uninstaller() const
{
    // The uninstaller's executable sits in MacOSClassic on a Mac OS 9 volume and in MacOS
    // otherwise.
    std::string folder = systemVersion.rfind("9.", 0) == 0 ? "MacOSClassic" : "MacOS";
    return volume() + "/Applications/DSL Modem/Uninstall DSL Modem.app/Contents/" + folder + "/Uninstall DSL Modem";
}

std::string EmulatedMac::stagedBundle() const
{
    // The path uses the uid of the test process.
    return volume() + "/private/tmp/" + std::to_string(::getuid()) + "/Temporary Items/Uninstall DSL Modem.app";
}

bool EmulatedMac::exists(const std::string& relative) const
{
    std::error_code error;
    // symlink_status counts a link even if it points nowhere. The error_code form does not throw:
    // a missing path is not_found and gives false.
    return fs::symlink_status(volume() + "/" + relative, error).type() != fs::file_type::not_found;
}

int EmulatedMac::run(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& script, const std::string& auth)
{
    // A program that never ends is stopped: its status then tells.
    int status = std::system(commandLine(program, arguments, script, auth, "timeout -k 5 60 ").c_str());
    // system returns when the program started has ended, but processes it relaunched may still be
    // running, so the run waits for them.
    waitForTheRun();
    // A wait status that is not a normal exit, such as death by a signal, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

pid_t EmulatedMac::start(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& script, const std::string& auth)
{
    std::string command = commandLine(program, arguments, script, auth, "");
    // The child runs the same shell command; _exit(127) after a failed execl skips the test
    // process's exit handlers and buffered output.
    pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The command ends in exec, so this id ends up as the program's own.
    return child;
}

void EmulatedMac::waitForTheRun() const
{
    // The wait polls every 20 ms, up to 1500 times, which is 30 seconds, then returns even if
    // processes remain.
    for (int i = 0; i < 1500 && volumeProcessesRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

std::string EmulatedMac::commandLine(const std::string& program, const std::vector<std::string>& arguments,
                                     const std::string& script, const std::string& auth, const std::string& limit)
{
    // Each command rewrites the script file, so a later run replaces the script of an earlier one.
    std::ofstream(folder / "script") << script;
    std::vector<std::string> environment = {"PLATFORM_UI=headless",
                                            "PLATFORM_ROOT=" + volume(),
                                            "PLATFORM_SYSTEM_VERSION=" + systemVersion,
                                            "PLATFORM_AUTH=" + auth,
                                            "PLATFORM_SCRIPT=" + folder / "script",
                                            "PLATFORM_TRANSCRIPT=" + folder / "transcript",
                                            "PLATFORM_RESTART_COMMAND=touch " + quoted(folder / "restarted")};
    // With standard input from /dev/null and output dropped, the program has no terminal; standard
    // error is kept for errors().
    return startCommand(environment, limit, program, arguments) + " </dev/null >/dev/null 2>" + quoted(folder / "stderr");
}

std::string EmulatedMac::commandAtTerminal(const std::string& program, const std::vector<std::string>& arguments,
                                           const std::string& auth)
{
    std::vector<std::string> environment = {"PLATFORM_ROOT=" + volume(),
                                            "PLATFORM_SYSTEM_VERSION=" + systemVersion,
                                            "PLATFORM_AUTH=" + auth,
                                            "PLATFORM_TRANSCRIPT=" + folder / "transcript",
                                            "PLATFORM_RESTART_COMMAND=touch " + quoted(folder / "restarted")};
    // PLATFORM_UI and PLATFORM_SCRIPT are unset so that values in the test's own environment do
    // not reach the program.
    return "unset PLATFORM_UI PLATFORM_SCRIPT;" + startCommand(environment, "", program, arguments);
}

std::string EmulatedMac::startCommand(std::vector<std::string> environment, const std::string& prefix,
                                      const std::string& program, const std::vector<std::string>& arguments) const
{
    // settings go last; a later export of the same name wins, so "PLATFORM_UI=qt" overrides the
    // headless setting.
    environment.insert(environment.end(), settings.begin(), settings.end());
    // DISPLAY and WAYLAND_DISPLAY are unset, so a display exists only if a setting exports one.
    std::string command = "unset DISPLAY WAYLAND_DISPLAY;";
    for (const std::string& setting : environment) {
        size_t equals = setting.find('=');
        // Names go in as written; only values are quoted as shell words.
        command += " export " + setting.substr(0, equals) + "=" + quoted(setting.substr(equals + 1)) + ";";
    }
    // exec replaces the shell, so the exit status is the program's, or the time limit's when it
    // comes first.
    command += " exec " + prefix;
    // With user set, the program runs under that uid and gid, with the user's groups.
    if (!user.empty())
        command += "setpriv --reuid=" + user + " --regid=" + user + " --init-groups ";
    command += quoted(program);
    for (const std::string& argument : arguments)
        command += " " + quoted(argument);
    return command;
}

std::string EmulatedMac::errors() const
{
    std::istringstream all(folder.read("stderr"));
    std::string errors, line;
    while (std::getline(all, line)) {
        // A sanitizer warning line starts with "==" and contains "==WARNING: "; only such lines
        // are dropped.
        bool sanitizerWarning = line.rfind("==", 0) == 0 && line.find("==WARNING: ") != std::string::npos;
        if (!sanitizerWarning)
            errors += line + "\n";
    }
    return errors;
}

bool EmulatedMac::volumeProcessesRunning() const
{
    std::string prefix = volume() + "/";
    // Any /proc entry whose exe link cannot be read gives an error and is skipped.
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        std::error_code error;
        fs::path exe = fs::read_symlink(entry.path() / "exe", error);
        // The prefix ends in "/", so a sibling folder whose name starts with the volume's name
        // does not count.
        if (!error && exe.string().rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

std::vector<std::string> EmulatedMac::events() const
{
    std::vector<std::string> events;
    std::istringstream transcript(folder.read("transcript"));
    std::string line;
    while (std::getline(transcript, line))
        events.push_back(line.substr(line.find(' ') + 1));
    return events;
}

size_t EmulatedMac::processCount() const
{
    std::set<std::string> pids;
    std::istringstream transcript(folder.read("transcript"));
    std::string line;
    while (std::getline(transcript, line))
        pids.insert(line.substr(0, line.find(' ')));
    return pids.size();
}

std::vector<std::string> EmulatedMac::lines(const std::string& prefix) const
{
    std::vector<std::string> found;
    for (const std::string& event : events()) {
        if (event.rfind(prefix, 0) == 0)
            found.push_back(event);
    }
    return found;
}

bool EmulatedMac::restarted() const
{
    // The marker may come from a process that is still ending, so this waits up to 50 times 20 ms,
    // one second.
    for (int i = 0; i < 50 && !fs::exists(folder / "restarted"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return fs::exists(folder / "restarted");
}
