#include "security/BrokerService.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/DetachedProcess.h"
#include "core/Environment.h"
#include "core/HandedFiles.h"
#include "core/Pieces.h"
#include "security/BrokerMessage.h"

namespace platform {

namespace {

// Settings of the display that a graphical program needs besides the
// emulated machine's own; their values are checked (displaySetting).
constexpr const char* displayVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"};

// The descriptors a started program finds: its output as 1 and 2, the item
// of a tool as 3, then the handed files.
constexpr int kItemSlot = 3;
constexpr int kFirstHandedSlot = 4;

std::string nameOf(const std::string& setting)
{
    return setting.substr(0, setting.find('='));
}

bool isCarried(const std::string& name)
{
    if (name.rfind("PLATFORM_", 0) == 0)
        return !Environment::namesAFile(name);
    for (const char* variable : displayVariables) {
        if (name == variable)
            return true;
    }
    return false;
}

bool holdsOnly(const std::string& text, const char* allowed)
{
    for (char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr(allowed, c))
            return false;
    }
    return !text.empty();
}

// A display setting as the started program may have it, or nothing: none
// may name a file or socket the asking side chose. A display is named, never
// given as a socket's path; the runtime folder is the caller's own under
// /run/user; of the platform plugins only the names are taken, without the
// options that name files (a framebuffer, a configuration file).
std::optional<std::string> displaySetting(const std::string& name, const std::string& value, uid_t caller)
{
    if (name == "DISPLAY")
        return holdsOnly(value, ".:-_") ? std::optional(value) : std::nullopt;
    if (name == "WAYLAND_DISPLAY")
        return holdsOnly(value, ".-_") ? std::optional(value) : std::nullopt;
    if (name == "XDG_RUNTIME_DIR")
        return value == "/run/user/" + std::to_string(caller) ? std::optional(value) : std::nullopt;
    std::string plugins;
    for (const std::string& plugin : piecesOf(value, ';')) {
        std::string pluginName = plugin.substr(0, plugin.find(':'));
        if (holdsOnly(pluginName, "-_"))
            plugins += (plugins.empty() ? "" : ";") + pluginName;
    }
    return plugins.empty() ? std::nullopt : std::optional(plugins);
}

// What the broker's own environment gives every program, less what only the
// asking side may set, or names a file the asking side hands over instead.
bool isOwnKept(const std::string& name)
{
    return name.rfind("PLATFORM_", 0) != 0 && name.rfind("MACPLATFORM_", 0) != 0 && name != "XAUTHORITY" &&
           !isCarried(name);
}

uid_t callerOf(int channel)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(channel, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return uid_t(-1);
    return peer.uid;
}

bool isWritable(int descriptor)
{
    int flags = ::fcntl(descriptor, F_GETFL);
    return flags >= 0 && !(flags & O_PATH) && (flags & O_ACCMODE) != O_RDONLY;
}

bool isRegularFile(int descriptor)
{
    struct stat status {};
    return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

void reply(int channel, const std::string& answer)
{
    BrokerMessage message;
    message.add('R', answer);
    message.sendTo(channel);
}

// One start: the program's descriptors, where each goes, and what it is told.
struct Start {
    std::vector<std::string> argv;
    std::vector<std::string> environment;
    int program = -1;
    int output = -1;
    int item = -1;
    std::vector<int> handed;
    bool reportEnd = false; // the program stays this broker's child, to wait for
};

Start prepare(const BrokerMessage& request, uid_t caller)
{
    Start start;
    start.argv = request.texts('A');
    start.program = request.descriptor("program");
    int output = request.descriptor("output");
    start.output = output >= 0 && isWritable(output) ? output : -1;
    start.item = request.descriptor("item");
    start.reportEnd = !request.texts('W').empty();

    for (const std::string& entry : DetachedProcess::currentEnvironment()) {
        if (isOwnKept(nameOf(entry)))
            start.environment.push_back(entry);
    }
    for (const std::string& setting : request.texts('E')) {
        std::string name = nameOf(setting);
        if (setting.find('=') == std::string::npos || !isCarried(name))
            continue;
        if (name.rfind("PLATFORM_", 0) == 0) {
            start.environment.push_back(setting);
        } else if (std::optional<std::string> value = displaySetting(name, setting.substr(name.size() + 1), caller)) {
            start.environment.push_back(name + "=" + *value);
        } else {
            std::fprintf(stderr, "The setting %s is left out: it may name a file or socket\n", name.c_str());
        }
    }
    std::string handed;
    for (const HandedFiles::Role& role : HandedFiles::roles()) {
        int descriptor = request.descriptor(role.name);
        if (descriptor < 0)
            continue;
        if (std::string why = HandedFiles::unfitness(role, descriptor, caller); !why.empty()) {
            std::fprintf(stderr, "The %s handed over is left out: %s\n", role.name, why.c_str());
            continue;
        }
        handed += (handed.empty() ? "" : ",") + std::string(role.name) + "=" +
                  std::to_string(kFirstHandedSlot + int(start.handed.size()));
        start.handed.push_back(descriptor);
    }
    start.environment.push_back(std::string(HandedFiles::kHandedVariable) + "=" + handed);
    start.environment.push_back(std::string(HandedFiles::kPersonVariable) + "=" + std::to_string(caller));
    return start;
}

// In the child that becomes the program: puts every descriptor in its slot
// and closes all others. Only async-signal-safe calls.
void arrange(const Start& start, int nullInput, int statusPipe, int& programSlot, int& statusSlot)
{
    std::vector<std::pair<int, int>> moves; // source, slot
    int output = start.output >= 0 ? start.output : nullInput;
    moves.push_back({nullInput, STDIN_FILENO});
    moves.push_back({output, STDOUT_FILENO});
    moves.push_back({output, STDERR_FILENO});
    if (start.item >= 0)
        moves.push_back({start.item, kItemSlot});
    int slot = kFirstHandedSlot;
    for (int descriptor : start.handed)
        moves.push_back({descriptor, slot++});
    programSlot = slot++;
    statusSlot = slot++;
    moves.push_back({start.program, programSlot});
    moves.push_back({statusPipe, statusSlot});
    // Every source is first lifted above every slot, so that no move
    // overwrites a source still to be moved.
    for (auto& [source, target] : moves)
        source = ::fcntl(source, F_DUPFD_CLOEXEC, 256);
    for (const auto& [source, target] : moves)
        ::dup2(source, target);
    ::close_range(unsigned(slot), ~0U, 0);
    ::fcntl(programSlot, F_SETFD, FD_CLOEXEC);
    ::fcntl(statusSlot, F_SETFD, FD_CLOEXEC);
}

int reap(pid_t process)
{
    int status = 0;
    while (::waitpid(process, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return status;
}

// Its exit status as a shell gives it: 128 + the number of the signal that
// ended it.
int exitStatusOf(int waitStatus)
{
    if (waitStatus < 0)
        return -1;
    return WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus) : WEXITSTATUS(waitStatus);
}

// Starts the program in a session of its own, adopted by init unless its
// end is to be reported. Once it runs: its process id when it is this
// broker's child, else 0; -1 when it could not be executed.
pid_t run(const Start& start)
{
    if (start.argv.empty() || start.program < 0 || !isRegularFile(start.program))
        return -1;
    std::vector<char*> argv = DetachedProcess::pointersTo(start.argv);
    std::vector<char*> envp = DetachedProcess::pointersTo(start.environment);
    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0)
        return -1;
    int nullInput = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        if (!start.reportEnd) {
            pid_t program = ::fork();
            if (program != 0)
                ::_exit(program < 0 ? 1 : 0);
        }
        int programSlot = -1, statusSlot = -1;
        arrange(start, nullInput, status[1], programSlot, statusSlot);
        ::execveat(programSlot, "", argv.data(), envp.data(), AT_EMPTY_PATH);
        if (errno == ENOENT) {
            // A script: its interpreter reads it through /dev/fd, which
            // needs the descriptor to stay open.
            ::fcntl(programSlot, F_SETFD, 0);
            ::execveat(programSlot, "", argv.data(), envp.data(), AT_EMPTY_PATH);
        }
        int error = errno;
        (void)!::write(statusSlot, &error, sizeof error);
        ::_exit(127);
    }
    ::close(status[1]);
    if (nullInput >= 0)
        ::close(nullInput);
    bool started = false;
    if (child > 0) {
        if (!start.reportEnd)
            reap(child);
        int error = 0;
        ssize_t got;
        do {
            got = ::read(status[0], &error, sizeof error);
        } while (got < 0 && errno == EINTR);
        started = got == 0;
        if (!started && start.reportEnd)
            reap(child);
    }
    ::close(status[0]);
    if (!started)
        return -1;
    return start.reportEnd ? child : 0;
}

} // namespace

void BrokerService::serve(int channel)
{
    ::umask(022);
    uid_t caller = callerOf(channel);
    reply(channel, "ready");
    for (;;) {
        std::optional<BrokerMessage> request = BrokerMessage::receiveFrom(channel);
        if (!request)
            ::_exit(0);
        pid_t child = run(prepare(*request, caller));
        reply(channel, child >= 0 ? "started" : "failed");
        if (child > 0) {
            // The relaunched program: its end is the last this broker tells.
            reply(channel, "ended " + std::to_string(exitStatusOf(reap(child))));
            ::_exit(0);
        }
    }
}

} // namespace platform
