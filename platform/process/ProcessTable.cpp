/*
 * The Process Manager's table, built afresh from /proc on each list call, with one system entry
 * added and the result sorted by serial number. find and launcherOf reread /proc on each call.
 * With a root set, a host process is listed only when its executable link lies under that root.
 * Names come from the last component of the first command-line argument, cut to 31 bytes. The
 * comparison operators order serial numbers by high word and then by low word.
 */
#include "process/ProcessTable.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/Environment.h"

bool operator<(const ProcessSerialNumber& a, const ProcessSerialNumber& b)
{
    // High word first, so host processes {0, pid} sort before system ones {1, n}.
    return a.highLongOfPSN != b.highLongOfPSN ? a.highLongOfPSN < b.highLongOfPSN : a.lowLongOfPSN < b.lowLongOfPSN;
}

bool operator==(const ProcessSerialNumber& a, const ProcessSerialNumber& b)
{
    return a.highLongOfPSN == b.highLongOfPSN && a.lowLongOfPSN == b.lowLongOfPSN;
}

namespace platform {

namespace {

constexpr size_t maxProcessName = 31;
constexpr OSType unknownSignature = FOUR_CHAR('?', '?', '?', '?');

std::string firstArgument(int pid)
{
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string argument;
    // cmdline separates arguments with NULs, so reading up to the first NUL gives the first
    // argument; an unreadable file gives "".
    std::getline(cmdline, argument, '\0');
    return argument;
}

std::string executableOf(int pid)
{
    char target[4096];
    std::string link = "/proc/" + std::to_string(pid) + "/exe";
    ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    return length > 0 ? std::string(target, size_t(length)) : std::string();
}

bool liesUnder(const std::string& path, const std::string& root)
{
    // The slash check keeps "/volume/x" from counting as under "/vol". The root itself is never
    // under itself.
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
}

std::string processName(const std::string& argument)
{
    size_t slash = argument.rfind('/');
    std::string name = slash == std::string::npos ? argument : argument.substr(slash + 1);
    return name.substr(0, std::min(name.size(), maxProcessName));
}

bool isListed(int pid, const std::string& root, std::string* argument)
{
    *argument = firstArgument(pid);
    if (argument->empty())
        return false; // kernel threads and processes that are just ending
    // An unreadable exe link gives an empty path, which never lies under a non-empty root.
    return root.empty() || liesUnder(executableOf(pid), root);
}

void addHostProcesses(std::vector<ProcessEntry>& entries)
{
    std::string root = Environment::root();
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return;
    while (dirent* item = ::readdir(proc)) {
        char* end = nullptr;
        long pid = std::strtol(item->d_name, &end, 10);
        std::string argument;
        // Entries such as "self" or "." leave end short of the name's end or give pid 0, so they
        // are skipped.
        if (*end != '\0' || pid <= 0 || !isListed(int(pid), root, &argument))
            continue;
        // Every host entry carries the unknown signature.
        entries.push_back({ProcessTable::serialNumberOf(int(pid)), processName(argument), unknownSignature, int(pid)});
    }
    ::closedir(proc);
}

// The parent of a host process, from the field after its name (which may
// hold anything, so it is found after the last ")"); 0 when it has ended.
int parentOf(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The process name is in parentheses and may hold ") ", so the last occurrence marks its end.
    // Example: "7 (a) b) S 1 …" gives state 'S' and parent 1.
    size_t end = text.rfind(") ");
    if (end == std::string::npos)
        return 0;
    char state = 0;
    int parent = 0;
    return std::sscanf(text.c_str() + end + 2, "%c %d", &state, &parent) == 2 ? parent : 0;
}

} // namespace

std::string ProcessTable::nameOf(int pid)
{
    return processName(firstArgument(pid));
}

ProcessSerialNumber ProcessTable::launcherOf(int pid)
{
    std::string root = Environment::root();
    std::string argument;
    // The walk stops at pid 1 or at 0, which stands for an ended or unreadable process, so init
    // itself is never checked.
    for (int ancestor = parentOf(pid); ancestor > 1; ancestor = parentOf(ancestor)) {
        if (isListed(ancestor, root, &argument))
            return serialNumberOf(ancestor);
    }
    return {0, kNoProcess};
}

ProcessSerialNumber ProcessTable::serialNumberOf(int pid)
{
    return {0, UInt32(pid)};
}

std::vector<ProcessEntry> ProcessTable::list()
{
    std::vector<ProcessEntry> entries;
    addHostProcesses(entries);
    // Versions from 0x1000 up add {1,1} "loginwindow"; older ones add {1,2} for the Finder.
    if (Environment::systemVersion() >= 0x1000)
        entries.push_back({{systemProcessHigh, 1}, "loginwindow", unknownSignature, 0});
    else
        entries.push_back({{systemProcessHigh, 2}, "Finder", finderSignature, 0});
    // readdir's order is unspecified. GetNextProcess and signature lookups rely on this sort.
    std::sort(entries.begin(), entries.end(),
              [](const ProcessEntry& a, const ProcessEntry& b) { return a.psn < b.psn; });
    return entries;
}

bool ProcessTable::find(const ProcessSerialNumber& psn, ProcessEntry* entry)
{
    // Each lookup rebuilds the whole list, so it reflects processes at the time of the call.
    for (const ProcessEntry& candidate : list()) {
        if (candidate.psn == psn) {
            *entry = candidate;
            return true;
        }
    }
    return false;
}

} // namespace platform
