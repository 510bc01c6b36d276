/*
 * Keeps, for the whole process, the descriptors a broker passed in and the user they belong to,
 * and builds the list of descriptors to pass on to a program started in turn. takeOver reads the
 * two variables once, checks each "role=descriptor" entry with unfitness and records it in the
 * single static Taken state that descriptor, wereHanded and person read. forHandover walks the
 * fixed role table: a role this process already holds is duplicated, any other is opened from the
 * path its setting names. Until takeOver has run, person is the real user ID and no descriptor is
 * held.
 */
#include "core/HandedFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

#include "core/HostFolders.h"
#include "core/Pieces.h"

namespace platform {

namespace {

// Shared by the transcript and the record: written only at the end, made if missing, never through
// a symbolic link as the last name, and O_NONBLOCK so a named pipe at the path cannot hold the
// open.
constexpr int kFileFlags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

struct Taken {
    std::map<std::string, int> descriptors;
    bool handed = false;
    // The real user ID until takeOver puts the broker's named user here.
    uid_t person = ::getuid();
};

Taken& taken()
{
    static Taken state;
    return state;
}

bool isSet(const char* value)
{
    return value && *value;
}

// A whole decimal number of at most nine digits, or -1.
long smallNumber(const std::string& text)
{
    // Nine digits at most keeps strtol far inside the range of long and int: "999999999" is the
    // largest accepted, while "", "-3" and "12a" give -1.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::strtol(text.c_str(), nullptr, 10);
}

bool canRead(int flags)
{
    // O_ACCMODE isolates the access mode; O_RDWR counts as both reading and writing.
    return (flags & O_ACCMODE) == O_RDONLY || (flags & O_ACCMODE) == O_RDWR;
}

bool canWrite(int flags)
{
    return (flags & O_ACCMODE) == O_WRONLY || (flags & O_ACCMODE) == O_RDWR;
}

// The path a role's setting names here; the display's key also where X
// looks for it without a setting.
std::string pathOf(const HandedFiles::Role& role)
{
    const char* value = std::getenv(role.variable);
    if (isSet(value))
        return value;
    // Only the display's key has a fallback, and only when DISPLAY and HOME are set and this
    // process can read $HOME/.Xauthority; otherwise an unset setting gives "".
    if (std::strcmp(role.name, "xauthority") == 0 && isSet(std::getenv("DISPLAY")) && isSet(std::getenv("HOME"))) {
        std::string key = std::string(std::getenv("HOME")) + "/.Xauthority";
        if (::access(key.c_str(), R_OK) == 0)
            return key;
    }
    return "";
}

} // namespace

const std::vector<HandedFiles::Role>& HandedFiles::roles()
{
    // The access mode here sets what a handed descriptor must allow: the script's O_RDWR demands
    // both reading and writing, the transcript and record writing, the key reading. Only
    // screenshots is a folder.
    static const std::vector<Role> all = {
        {"script", "PLATFORM_SCRIPT", O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, false},
        {"transcript", "PLATFORM_TRANSCRIPT", kFileFlags, false},
        {"record", "PLATFORM_RECORD", kFileFlags, false},
        {"screenshots", "PLATFORM_SCREENSHOTS", O_RDONLY | O_DIRECTORY | O_CLOEXEC, true},
        {"xauthority", "XAUTHORITY", O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, false},
    };
    return all;
}

const HandedFiles::Role* HandedFiles::roleNamed(const std::string& name)
{
    for (const Role& role : roles()) {
        if (name == role.name)
            return &role;
    }
    return nullptr;
}

int HandedFiles::descriptor(const std::string& role)
{
    auto found = taken().descriptors.find(role);
    return found == taken().descriptors.end() ? -1 : found->second;
}

bool HandedFiles::wereHanded()
{
    return taken().handed;
}

uid_t HandedFiles::person()
{
    return taken().person;
}

std::string HandedFiles::unfitness(const Role& role, int descriptor, uid_t owner)
{
    int flags = ::fcntl(descriptor, F_GETFL);
    struct stat status {};
    // A closed or invalid descriptor fails F_GETFL or fstat, and both cases read "it is not open".
    if (flags < 0 || ::fstat(descriptor, &status) != 0)
        return "it is not open";
    if (flags & O_PATH)
        return "it was opened for no access";
    // For a folder only the type and owner count; its access flags are not checked.
    if (role.folder)
        return S_ISDIR(status.st_mode) && status.st_uid == owner ? "" : "it is not a folder of the person's own";
    if (!S_ISREG(status.st_mode))
        return "it is not a regular file";
    bool needsRead = (role.openFlags & O_ACCMODE) != O_WRONLY;
    bool needsWrite = (role.openFlags & O_ACCMODE) != O_RDONLY;
    if ((needsRead && !canRead(flags)) || (needsWrite && !canWrite(flags)))
        return "it was not opened for what it serves";
    return "";
}

std::string HandedFiles::takeOver()
{
    const char* person = std::getenv(kPersonVariable);
    const char* handed = std::getenv(kHandedVariable);
    std::string list = handed ? handed : "";
    std::string personText = person ? person : "";
    ::unsetenv(kHandedVariable);
    ::unsetenv(kPersonVariable);
    // Both variables are removed before anything is checked, so even a failed takeover leaves
    // nothing for a started program to inherit. With neither set, handed stays false.
    if (!handed && !person)
        return "";

    Taken& state = taken();
    // Marked as handed as soon as either variable exists, even when a check below then fails.
    state.handed = true;
    long uid = smallNumber(personText);
    // A handed list without a usable person fails here: "1000" gives user 1000, "" or "root" is
    // refused.
    if (uid < 0)
        return std::string(kPersonVariable) + " names no user";
    state.person = uid_t(uid);
    // Empty entries are dropped, so "script=4,,transcript=5" gives two. Descriptors 0 to 2 are
    // refused, keeping the standard streams out of any role. The first bad entry ends the loop,
    // while entries taken before it stay recorded.
    for (const std::string& entry : piecesOf(list, ',')) {
        size_t equals = entry.find('=');
        const Role* role = equals == std::string::npos ? nullptr : roleNamed(entry.substr(0, equals));
        long descriptor = equals == std::string::npos ? -1 : smallNumber(entry.substr(equals + 1));
        if (!role || descriptor <= STDERR_FILENO)
            return "The handed file " + entry + " cannot be read";
        // A handed folder must belong to the person the broker named, not to this process's user.
        if (std::string why = unfitness(*role, int(descriptor), state.person); !why.empty())
            return std::string("The ") + role->name + " handed over cannot be used: " + why;
        ::fcntl(int(descriptor), F_SETFD, FD_CLOEXEC);
        // A role named twice keeps its later descriptor.
        state.descriptors[role->name] = int(descriptor);
    }
    // X reads its key by path: the path of the descriptor reaches the very
    // file the person opened, with the reading the person was allowed.
    if (int key = descriptor("xauthority"); key >= 0)
        ::setenv("XAUTHORITY", ("/proc/self/fd/" + std::to_string(key)).c_str(), 1);
    return "";
}

int HandedFiles::openByPath(const Role& role, const std::string& path)
{
    // The folder is made first because O_DIRECTORY without O_CREAT cannot make it.
    if (role.folder && makeFolders(path, 0755) != 0)
        return -1;
    // Mode 0644 matters only when O_CREAT makes a new transcript or record.
    int descriptor = ::open(path.c_str(), role.openFlags, 0644);
    if (descriptor < 0)
        return -1;
    // Judged against the effective user; a file that opened but cannot serve is closed, with
    // ENOTDIR or EINVAL as the reason.
    if (!unfitness(role, descriptor, ::geteuid()).empty()) {
        ::close(descriptor);
        errno = role.folder ? ENOTDIR : EINVAL;
        return -1;
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return descriptor;
}

std::vector<HandedFiles::Handover> HandedFiles::forHandover()
{
    std::vector<Handover> files;
    for (const Role& role : roles()) {
        int copy = -1;
        // F_DUPFD_CLOEXEC with 3 gives the lowest free number from 3 up, never a standard stream,
        // closed on exec until the receiver passes it on. A handed descriptor takes precedence
        // over any path.
        if (int own = descriptor(role.name); own >= 0)
            copy = ::fcntl(own, F_DUPFD_CLOEXEC, 3);
        else if (std::string path = pathOf(role); !path.empty())
            copy = openByPath(role, path);
        // Roles that yield no descriptor are silently absent; the rest keep table order.
        if (copy >= 0)
            files.push_back({role.name, copy});
    }
    return files;
}

} // namespace platform
