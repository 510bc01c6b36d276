/*
 * Sets up a fake Mac for fault tests: it copies the built Installer.app into a temporary folder
 * and fills its payload with incompressible files and Mac metadata. It mounts a tmpfs of a chosen
 * size as the startup volume, with optional read-only or immutable parts. start runs the installer
 * as a headless child process driven by a script, and wait collects its exit and the page and
 * alert events of its transcript. installKilledWhen kills the child at a chosen moment.
 * incompleteItems and partialItems compare what landed on the volume with the sources, item by
 * item, by contents and metadata. The destructor clears immutable flags and detaches mounts in
 * reverse order.
 */
#include "FaultMac.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/AppleDoubleFiles.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

const char* const programFolder = "Applications/DSL Modem";
const char* const uninstaller = "Uninstall DSL Modem";
constexpr long long secondsFrom1970To2000 = 946684800;

// Creates the parent folders first, since payload paths lie several levels deep.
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
    // A file that cannot be opened gives an empty string; the seek and read then do nothing on the
    // failed stream.
    std::string bytes(in ? size_t(in.tellg()) : 0, '\0');
    in.seekg(0);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

// Bytes that no compression or deduplication makes cheaper.
std::string noise(size_t size, unsigned seed)
{
    // A shift-and-xor generator: each seed gives a fixed sequence, so the same files are written
    // on every run and distinct seeds give distinct files.
    std::string bytes(size, '\0');
    // For seed 0 the state starts at 1, not at 0, which the shifts would never leave.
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
    // O_NOFOLLOW makes the flag land on the item itself and never on a link's target.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // Reads the current flags and changes only the immutable bit, so the others stay as they
        // were.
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
        // Drops everything up to the first space, the process id; a line with no space stays
        // whole, since npos + 1 wraps to 0.
        std::string event = line.substr(line.find(' ') + 1);
        if (event.rfind(prefix, 0) == 0)
            events.push_back(event);
    }
    return events;
}

// Seconds since 1970 of the item's creation as the Mac shows it: the date
// its metadata keeps, else the host's birth time, or its modification time
// where that is earlier or the host keeps no birth time.
long long creationOf(const fs::path& path, const appledouble::Entries& entries)
{
    for (const auto& [id, data] : entries) {
        // The first four bytes of the dates entry, a signed count of seconds from 2000, decide
        // unless they equal 0x80000000.
        if (id == appledouble::kDates && data.size() >= 4 && appledouble::get(data, 0, 4) != 0x80000000)
            return secondsFrom1970To2000 + int32_t(appledouble::get(data, 0, 4));
    }
    struct statx info {};
    ::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME, &info);
    long long modified = info.stx_mtime.tv_sec;
    return (info.stx_mask & STATX_BTIME) ? std::min<long long>(info.stx_btime.tv_sec, modified) : modified;
}

// The metadata of the item at path: its creation and every entry of the
// "._" file beside it but the dates, in the order of their IDs.
std::string metadataOf(const fs::path& path)
{
    appledouble::Entries entries;
    std::string companion = appledouble::besides(path);
    std::error_code error;
    // A companion that is absent or not a regular file leaves the entries empty, so only the
    // creation date is reported.
    if (fs::is_regular_file(fs::symlink_status(companion, error))) {
        std::optional<appledouble::Entries> read = appledouble::entries(readFile(companion));
        if (!read)
            return "an unreadable metadata file";
        entries = *read;
    }
    // Sorted so that the order of entries in the file does not change the text compared.
    std::sort(entries.begin(), entries.end());
    std::string text = "created " + std::to_string(creationOf(path, entries));
    for (const auto& [id, data] : entries) {
        if (id != appledouble::kDates)
            text += "\nentry " + std::to_string(id) + ": " + data;
    }
    return text;
}

// Links are compared by their target and never followed; a folder's content is the marker
// "<folder>".
TreeItem itemOf(const fs::path& path)
{
    std::error_code error;
    fs::file_status status = fs::symlink_status(path, error);
    if (fs::is_symlink(status))
        return {"<link> " + fs::read_symlink(path, error).string(), ""};
    return {fs::is_directory(status) ? "<folder>" : readFile(path), metadataOf(path)};
}

bool isMetadataName(const std::string& path)
{
    return fs::path(path).filename().string().rfind("._", 0) == 0;
}

// The items of an installation beside those of its sources. Listed only:
// the installation may put more there, which is not looked at.
struct InstalledTree {
    std::string what;
    Tree expected;
    Tree installed;
    bool listedOnly = false;
};

// For each expected item only the first difference is reported: absence, then contents, then
// metadata; installed extras are reported unless listedOnly.
void compareTrees(const InstalledTree& tree, std::vector<std::string>& differences)
{
    for (const auto& [path, source] : tree.expected) {
        auto it = tree.installed.find(path);
        if (it == tree.installed.end())
            differences.push_back(tree.what + ": " + path + " is missing");
        else if (it->second.content != source.content)
            differences.push_back(tree.what + ": " + path + " differs");
        else if (it->second.metadata != source.metadata)
            differences.push_back(tree.what + ": " + path + " has other metadata");
    }
    for (const auto& [path, item] : tree.installed) {
        if (!tree.listedOnly && !tree.expected.count(path))
            differences.push_back(tree.what + ": " + path + " should not be there");
    }
}

} // namespace

// Walks root, keying items by their path relative to it. A "._" file whose item exists is left
// out, since itemOf folds it into that item's metadata; one without its item is listed like any
// file. An error ends the walk with what was gathered so far.
Tree treeOf(const std::string& root)
{
    Tree tree;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        std::string relative = fs::relative(it->path(), root).string();
        if (isMetadataName(relative) && it->is_regular_file() && !it->is_symlink()) {
            fs::path item = it->path().parent_path() / it->path().filename().string().substr(2);
            std::error_code missing;
            if (fs::symlink_status(item, missing).type() != fs::file_type::not_found)
                continue;
        }
        tree[relative] = itemOf(it->path());
    }
    return tree;
}

FaultMac::FaultMac()
{
    // cp -a keeps the modes, links and times of the built bundle.
    std::string copy = "cp -a '" + std::string(DSL_BINARY_DIR) + "/Installer.app' '" + folder.path + "'";
    if (std::system(copy.c_str()) != 0)
        throw std::runtime_error("cannot copy the example bundle");
    // An 8 MiB movie and smallFileCount() manual pages, twenty per chapter: file 45 becomes
    // Chapter 3/Page 6.txt of 500 + 45 * 13 = 1085 bytes.
    writeFile(payload() + "/Help Movie.mov", noise(8 << 20, 1));
    for (int file = 0; file < smallFileCount(); ++file) {
        std::string chapter = "Chapter " + std::to_string(file / 20 + 1);
        std::string page = "Page " + std::to_string(file % 20 + 1) + ".txt";
        writeFile(payload() + "/Manuals/" + chapter + "/" + page, noise(500 + size_t(file) * 13, unsigned(file + 2)));
    }
    // Some items carry Mac metadata beside them, as a payload copied from a
    // Mac does: a resource fork, Finder information, comments.
    using namespace appledouble;
    writeBeside(payload() + "/Help Movie.mov",
                {{kFinderInfo, finderInfo("MooVTVOD")}, {kResourceFork, noise(256 << 10, 1000)}});
    writeBeside(payload() + "/Manuals", {{kFinderInfo, finderInfo("", 0x0400)}, {kComment, "The manuals"}});
    writeBeside(payload() + "/Manuals/Chapter 1/Page 1.txt",
                {{kFinderInfo, finderInfo("TEXTttxt")}, {kComment, "The first page"}});
    // The volume folder is the mount point that mountVolume covers with a tmpfs.
    fs::create_directories(volume());
}

FaultMac::~FaultMac()
{
    // Immutable flags are cleared first so the files can be deleted; mounts are detached newest
    // first, so a bind mount made inside the tmpfs goes before it.
    for (const std::string& path : immutables)
        setImmutable(path, false);
    for (auto it = mounts.rbegin(); it != mounts.rend(); ++it)
        ::umount2(it->c_str(), MNT_DETACH);
}

bool FaultMac::mountVolume(size_t bytes)
{
    std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    // A failed mount returns false and records nothing, so the destructor does not detach it.
    if (::mount("tmpfs", volume().c_str(), "tmpfs", 0, options.c_str()) != 0)
        return false;
    mounts.push_back(volume());
    return true;
}

bool FaultMac::mountReadOnly(const std::string& relative)
{
    std::string where = path(relative);
    // Binds the path onto itself, then remounts that bind read-only; the bind is recorded before
    // the remount, so it is detached even when the remount fails.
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
    // Blocks in use times the fragment size; the installation's size is the difference of two such
    // readings.
    return size_t(status.f_blocks - status.f_bfree) * status.f_frsize;
}

pid_t FaultMac::start()
{
    writeFile(folder / "script", "click 1051\nclick 1051\n");
    fs::remove(folder / "transcript");
    // The child gets the test's PLATFORM_ settings and the rest of this environment, minus
    // inherited PLATFORM_ and display variables, so these cannot override the test's or offer a
    // display.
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
    // Pointers into settings, which outlive execve because the child is forked from this frame.
    std::vector<char*> environment;
    for (std::string& setting : settings)
        environment.push_back(setting.data());
    environment.push_back(nullptr);
    std::string program = contents() + "/MacOS/Installer";
    std::string output = folder / "output";
    // Writable arrays, since execve takes char* arguments.
    char state[] = "2", marker[] = "INSTALL";
    char* arguments[] = {program.data(), state, marker, nullptr};

    pid_t pid = ::fork();
    // The child appends its output to the shared file; _exit(127) ends it if execve fails, without
    // running the parent's exit handlers.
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
    // Polls every 5 ms; after 120 seconds the child is killed and reaped before throwing, so no
    // zombie is left.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            throw std::runtime_error("the installation did not end within two minutes");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // exitStatus is set on a normal exit, signal when the child was killed.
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
        // WNOWAIT checks for an exit without reaping, so wait can still collect the status; a
        // child that ended first gets no kill.
        if (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0)
            break; // ended before the moment came
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return wait(pid);
}

namespace {

// The uninstaller's configuration and Info.plist: copied, then rewritten in place.
const std::string rewrittenConfiguration = "InstallerFiles/Installer.ini";
const std::string rewrittenInfoPlist = "Info.plist";

std::vector<InstalledTree> installedTrees(const FaultMac& mac)
{
    std::string uninstallerApp = uninstaller + std::string(".app");
    Tree programFiles = treeOf(mac.path(programFolder));
    // The uninstaller bundle is dropped from the program files and checked as its own tree.
    std::erase_if(programFiles, [&](const auto& item) { return item.first.rfind(uninstallerApp, 0) == 0; });

    std::string contents = mac.contents() + "/";
    // The program and resource file take the uninstaller's name; Installer.ini and Info.plist are
    // left out because the copies are rewritten and are checked by content in incompleteItems.
    Tree uninstallerFiles = {
        {"MacOS/" + std::string(uninstaller), itemOf(contents + "MacOS/Installer")},
        {"Resources/" + std::string(uninstaller) + ".rsrc", itemOf(contents + "Resources/Installer.rsrc")},
        {"Resources/Uninstall.icns", itemOf(contents + "Resources/Uninstall.icns")},
        {"PkgInfo", itemOf(contents + "PkgInfo")},
    };
    for (const char* file : {"Strings.ini", "license.txt", "logo.pct"})
        uninstallerFiles[std::string("InstallerFiles/") + file] = itemOf(contents + "InstallerFiles/" + file);

    // Lists the kext folder itself beside its items, so a missing bundle folder is reported by
    // name.
    Tree driver = {{"DSLModem.kext", itemOf(contents + "OSX/Drivers/WAN/DSLModem.kext")}};
    for (const auto& [relative, item] : treeOf(contents + "OSX/Drivers/WAN/DSLModem.kext"))
        driver["DSLModem.kext/" + relative] = item;

    // Each tree pairs sources with the installed folder; only the uninstaller tree is listedOnly.
    return {
        {"applications", treeOf(mac.payload()), programFiles},
        {"uninstaller", uninstallerFiles, treeOf(mac.path(programFolder) + "/" + uninstallerApp + "/Contents"), true},
        {"driver", driver, treeOf(mac.path("System/Library/Extensions"))},
        {"modem scripts", treeOf(contents + "OSX/ModemScripts"), treeOf(mac.path("Library/Modem Scripts"))},
    };
}

} // namespace

std::vector<std::string> FaultMac::incompleteItems() const
{
    std::vector<std::string> differences;
    for (const InstalledTree& tree : installedTrees(*this))
        compareTrees(tree, differences);
    std::string bundle = path(programFolder) + "/" + uninstaller + ".app/Contents/";
    // The rewritten files are searched for their new values, since they cannot match their
    // sources.
    if (readFile(bundle + rewrittenConfiguration).find("NextState = 7\n") == std::string::npos)
        differences.push_back("uninstaller: Installer.ini does not start at the removal confirmation");
    if (readFile(bundle + rewrittenInfoPlist).find("<string>Uninstall DSL Modem</string>") == std::string::npos)
        differences.push_back("uninstaller: Info.plist does not name the uninstaller");
    return differences;
}

// Unlike incompleteItems, it looks only at what is on the volume: absent items are not reported,
// unlisted "._" files pass, folders are not compared, and an item is whole only when both contents
// and metadata match.
std::vector<std::string> FaultMac::partialItems() const
{
    std::vector<std::string> partial;
    for (const InstalledTree& tree : installedTrees(*this)) {
        for (const auto& [path, item] : tree.installed) {
            auto source = tree.expected.find(path);
            if (source == tree.expected.end()) {
                if (!tree.listedOnly && !isMetadataName(path))
                    partial.push_back(tree.what + ": " + path + " should not be there");
            } else if (item.content != "<folder>" && item != source->second) {
                partial.push_back(tree.what + ": " + path + " is not a whole copy");
            }
        }
    }
    return partial;
}
