#include "FaultMac.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

extern char** environ;

namespace {

const char* const programFolder = "Applications/DSL Modem";
const char* const uninstaller = "Uninstall DSL Modem";

void writeFile(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Read in one piece: the files compared are large, and a read byte by byte
// is slow in the sanitizer build.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(in ? size_t(in.tellg()) : 0, '\0');
    in.seekg(0);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

// Bytes that no compression or deduplication makes cheaper.
std::string noise(size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    unsigned state = seed * 2654435761u + 1;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = char(state);
    }
    return bytes;
}

bool setImmutable(const std::string& path, bool on)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// The lines of the transcript whose event starts with prefix, without the
// process id.
std::vector<std::string> eventsOf(const std::string& transcript, const std::string& prefix)
{
    std::vector<std::string> events;
    std::istringstream lines(transcript);
    std::string line;
    while (std::getline(lines, line)) {
        std::string event = line.substr(line.find(' ') + 1);
        if (event.rfind(prefix, 0) == 0)
            events.push_back(event);
    }
    return events;
}

void compareTrees(const std::string& what, const std::map<std::string, std::string>& expected,
                  const std::map<std::string, std::string>& found, std::vector<std::string>& differences)
{
    for (const auto& [path, content] : expected) {
        auto it = found.find(path);
        if (it == found.end())
            differences.push_back(what + ": " + path + " is missing");
        else if (it->second != content)
            differences.push_back(what + ": " + path + " differs");
    }
    for (const auto& [path, content] : found) {
        if (!expected.count(path))
            differences.push_back(what + ": " + path + " should not be there");
    }
}

} // namespace

std::map<std::string, std::string> treeOf(const std::string& root)
{
    std::map<std::string, std::string> tree;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        std::string relative = fs::relative(it->path(), root).string();
        if (it->is_symlink())
            tree[relative] = "<link> " + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            tree[relative] = "<folder>";
        else
            tree[relative] = readFile(it->path());
    }
    return tree;
}

FaultMac::FaultMac()
{
    std::string copy = "cp -a '" + std::string(DSL_BINARY_DIR) + "/Installer.app' '" + folder.path + "'";
    if (std::system(copy.c_str()) != 0)
        throw std::runtime_error("cannot copy the example bundle");
    writeFile(payload() + "/Help Movie.mov", noise(8 << 20, 1));
    for (int file = 0; file < smallFileCount(); ++file) {
        std::string chapter = "Chapter " + std::to_string(file / 20 + 1);
        std::string page = "Page " + std::to_string(file % 20 + 1) + ".txt";
        writeFile(payload() + "/Manuals/" + chapter + "/" + page, noise(500 + size_t(file) * 13, unsigned(file + 2)));
    }
    // A folder filled in a later second than it was made has a creation
    // date that its copy, born later, keeps in a metadata file beside it;
    // items dated in the past leave the copies with nothing beside them,
    // however long the writing above took.
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    for (const std::string& written : {payload() + "/Help Movie.mov", payload() + "/Manuals"}) {
        fs::last_write_time(written, past);
        if (fs::is_directory(written)) {
            for (const fs::directory_entry& item : fs::recursive_directory_iterator(written))
                fs::last_write_time(item.path(), past);
        }
    }
    fs::create_directories(volume());
}

FaultMac::~FaultMac()
{
    for (const std::string& path : immutables)
        setImmutable(path, false);
    for (auto it = mounts.rbegin(); it != mounts.rend(); ++it)
        ::umount2(it->c_str(), MNT_DETACH);
}

bool FaultMac::mountVolume(size_t bytes)
{
    std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", volume().c_str(), "tmpfs", 0, options.c_str()) != 0)
        return false;
    mounts.push_back(volume());
    return true;
}

bool FaultMac::mountReadOnly(const std::string& relative)
{
    std::string where = path(relative);
    if (::mount(where.c_str(), where.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return false;
    mounts.push_back(where);
    return ::mount(nullptr, where.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool FaultMac::makeImmutable(const std::string& relative)
{
    if (!setImmutable(path(relative), true))
        return false;
    immutables.push_back(path(relative));
    return true;
}

void FaultMac::makeSystemFolders() const
{
    for (const char* folderName : {"Applications", "System/Library/Extensions", "Library/Modem Scripts",
                                   "Library/Preferences"})
        fs::create_directories(path(folderName));
}

size_t FaultMac::bytesUsed() const
{
    struct statvfs status {};
    ::statvfs(volume().c_str(), &status);
    return size_t(status.f_blocks - status.f_bfree) * status.f_frsize;
}

pid_t FaultMac::start()
{
    writeFile(folder / "script", "click 1051\nclick 1051\n");
    fs::remove(folder / "transcript");
    std::vector<std::string> settings = {
        "PLATFORM_UI=headless", "PLATFORM_ROOT=" + volume(), "PLATFORM_SYSTEM_VERSION=10.2.8",
        "PLATFORM_AUTH=grant", "PLATFORM_SCRIPT=" + (folder / "script"),
        "PLATFORM_TRANSCRIPT=" + (folder / "transcript")};
    for (char** entry = environ; *entry; ++entry) {
        std::string setting = *entry;
        if (setting.rfind("PLATFORM_", 0) != 0 && setting.rfind("DISPLAY=", 0) != 0 &&
            setting.rfind("WAYLAND_DISPLAY=", 0) != 0)
            settings.push_back(setting);
    }
    std::vector<char*> environment;
    for (std::string& setting : settings)
        environment.push_back(setting.data());
    environment.push_back(nullptr);
    std::string program = contents() + "/MacOS/Installer";
    std::string output = folder / "output";
    char state[] = "2", marker[] = "INSTALL";
    char* arguments[] = {program.data(), state, marker, nullptr};

    pid_t pid = ::fork();
    if (pid == 0) {
        int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::execve(program.c_str(), arguments, environment.data());
        ::_exit(127);
    }
    return pid;
}

FaultMac::Ending FaultMac::wait(pid_t pid)
{
    Ending ending;
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            throw std::runtime_error("the installation did not end within two minutes");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status))
        ending.exitStatus = WEXITSTATUS(status);
    else
        ending.signal = WTERMSIG(status);
    std::string transcript = folder.read("transcript");
    ending.pages = eventsOf(transcript, "page ");
    ending.alerts = eventsOf(transcript, "alert ");
    return ending;
}

FaultMac::Ending FaultMac::install()
{
    return wait(start());
}

FaultMac::Ending FaultMac::installKilledWhen(const std::function<bool()>& moment)
{
    pid_t pid = start();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        if (moment()) {
            ::kill(pid, SIGKILL);
            break;
        }
        siginfo_t info{};
        if (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0)
            break; // ended before the moment came
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return wait(pid);
}

std::vector<std::string> FaultMac::incompleteItems() const
{
    std::vector<std::string> differences;
    std::map<std::string, std::string> programFiles = treeOf(path(programFolder));
    std::erase_if(programFiles, [](const auto& item) { return item.first.rfind(uninstaller + std::string(".app"), 0) == 0; });
    compareTrees("applications", treeOf(payload()), programFiles, differences);

    std::string bundle = path(programFolder) + "/" + uninstaller + ".app/Contents/";
    std::map<std::string, std::string> expected = {
        {"MacOS/" + std::string(uninstaller), readFile(contents() + "/MacOS/Installer")},
        {"Resources/" + std::string(uninstaller) + ".rsrc", readFile(contents() + "/Resources/Installer.rsrc")},
        {"Resources/Uninstall.icns", readFile(contents() + "/Resources/Uninstall.icns")},
        {"PkgInfo", readFile(contents() + "/PkgInfo")},
    };
    for (const char* file : {"Strings.ini", "license.txt", "logo.pct"})
        expected[std::string("InstallerFiles/") + file] = readFile(contents() + "/InstallerFiles/" + file);
    for (const auto& [relative, bytes] : expected) {
        if (!fs::exists(bundle + relative) || readFile(bundle + relative) != bytes)
            differences.push_back("uninstaller: " + relative + " is missing or differs");
    }
    if (readFile(bundle + "InstallerFiles/Installer.ini").find("NextState = 7\n") == std::string::npos)
        differences.push_back("uninstaller: Installer.ini does not start at the removal confirmation");
    if (readFile(bundle + "Info.plist").find("<string>Uninstall DSL Modem</string>") == std::string::npos)
        differences.push_back("uninstaller: Info.plist does not name the uninstaller");

    std::map<std::string, std::string> driver = {{"DSLModem.kext", "<folder>"}};
    for (const auto& [relative, content] : treeOf(contents() + "/OSX/Drivers/WAN/DSLModem.kext"))
        driver["DSLModem.kext/" + relative] = content;
    compareTrees("driver", driver, treeOf(path("System/Library/Extensions")), differences);
    compareTrees("modem scripts", treeOf(contents() + "/OSX/ModemScripts"), treeOf(path("Library/Modem Scripts")),
                 differences);
    return differences;
}
