#include "security/BrokerService.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "core/DetachedProcess.h"
#include "core/Environment.h"
#include "core/HandedFiles.h"
#include "security/BrokerMessage.h"

namespace platform {

namespace {

// Settings of the display that a graphical program needs besides the
// emulated machine's own; none of them names a file to open.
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
};

Start prepare(const BrokerMessage& request, uid_t caller)
{
    Start start;
    start.argv = request.texts('A');
    start.program = request.descriptor("program");
    int output = request.descriptor("output");
    start.output = output >= 0 && isWritable(output) ? output : -1;
    start.item = request.descriptor("item");

    for (const std::string& entry : DetachedProcess::currentEnvironment()) {
        if (isOwnKept(nameOf(entry)))
            start.environment.push_back(entry);
    }
    for (const std::string& setting : request.texts('E')) {
        if (setting.find('=') != std::string::npos && isCarried(nameOf(setting)))
            start.environment.push_back(setting);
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

// Starts the program on its own, in a session of its own, adopted by init.
// True once it runs; false when it could not be executed.
bool run(const Start& start)
{
    if (start.argv.empty() || start.program < 0 || !isRegularFile(start.program))
        return false;
    std::vector<char*> argv = DetachedProcess::pointersTo(start.argv);
    std::vector<char*> envp = DetachedProcess::pointersTo(start.environment);
    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0)
        return false;
    int nullInput = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        pid_t program = ::fork();
        if (program != 0)
            ::_exit(program < 0 ? 1 : 0);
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
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        int error = 0;
        ssize_t got;
        do {
            got = ::read(status[0], &error, sizeof error);
        } while (got < 0 && errno == EINTR);
        started = got == 0;
    }
    ::close(status[0]);
    return started;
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
        reply(channel, run(prepare(*request, caller)) ? "started" : "failed");
    }
}

} // namespace platform
