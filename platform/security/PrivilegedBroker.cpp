#include "security/PrivilegedBroker.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "core/DetachedProcess.h"
#include "security/BrokerMessage.h"
#include "security/BrokerService.h"

namespace platform {

namespace {

// A start that does not answer in this time counts as failed.
constexpr int kStartTimeoutMilliseconds = 30000;

// Runs before the program's own static objects are made (glibc hands
// constructors the program's arguments): a program started as the broker
// serves and ends without running anything of its own.
__attribute__((constructor(101))) void serveIfStartedAsBroker(int argc, char** argv, char**)
{
    if (argc == 3 && std::strcmp(argv[1], BrokerService::kMarker) == 0 &&
        std::strcmp(argv[2], BrokerService::kRole) == 0)
        BrokerService::serve(STDIN_FILENO);
}

void reap(pid_t process)
{
    while (::waitpid(process, nullptr, 0) < 0 && errno == EINTR) {
    }
}

std::string answerOf(const std::optional<BrokerMessage>& message)
{
    if (!message)
        return "";
    std::vector<std::string> answers = message->texts('R');
    return answers.empty() ? "" : answers.front();
}

} // namespace

std::string PrivilegedBroker::ownExecutable()
{
    char target[4096];
    ssize_t length = ::readlink("/proc/self/exe", target, sizeof target - 1);
    return length > 0 ? std::string(target, size_t(length)) : std::string();
}

std::unique_ptr<PrivilegedBroker> PrivilegedBroker::start(const std::vector<std::string>& command,
                                                          const std::vector<std::string>& addedEnvironment)
{
    std::vector<std::string> argv = command;
    argv.push_back(ownExecutable());
    argv.push_back(BrokerService::kMarker);
    argv.push_back(BrokerService::kRole);
    // Started directly, the broker is this very executable, whatever its
    // path names by now.
    std::string path = command.empty() ? "/proc/self/exe" : argv.front();
    std::vector<std::string> environment = DetachedProcess::currentEnvironment();
    environment.insert(environment.end(), addedEnvironment.begin(), addedEnvironment.end());
    // Prepared before fork: the child of a threaded process may only make
    // async-signal-safe calls.
    std::vector<char*> args = DetachedProcess::pointersTo(argv);
    std::vector<char*> envp = DetachedProcess::pointersTo(environment);

    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return nullptr;
    pid_t child = ::fork();
    if (child == 0) {
        // No new session: sudo and pkexec ask on this terminal when there is
        // one. Whatever they print goes where this program's errors go.
        if (::dup2(ends[1], STDIN_FILENO) < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
            ::_exit(127);
        // The keyboard's signals, ignored here while the terminal is lent,
        // are theirs as usual.
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGQUIT, SIG_DFL);
        ::close_range(3, ~0U, 0);
        ::execve(path.c_str(), args.data(), envp.data());
        ::_exit(127);
    }
    ::close(ends[1]);
    if (child < 0) {
        ::close(ends[0]);
        return nullptr;
    }
    std::unique_ptr<PrivilegedBroker> broker(new PrivilegedBroker(child, ends[0]));
    if (answerOf(BrokerMessage::receiveFrom(ends[0])) != "ready")
        return nullptr;
    return broker;
}

PrivilegedBroker::~PrivilegedBroker()
{
    ::shutdown(channel, SHUT_RDWR);
    ::close(channel);
    reap(process);
}

bool PrivilegedBroker::run(const Request& request)
{
    if (startedChild)
        return false;
    BrokerMessage message;
    for (const std::string& setting : request.settings)
        message.add('E', setting);
    for (const std::string& argument : request.argv)
        message.add('A', argument);
    message.attach("program", request.program);
    message.attach("output", request.output);
    message.attach("item", request.heldItem);
    for (const HandedFiles::Handover& file : request.files)
        message.attach(file.role, file.descriptor);
    if (request.reportEnd)
        message.add('W', "");
    if (!message.sendTo(channel))
        return false;
    if (answerOf(BrokerMessage::receiveFrom(channel, kStartTimeoutMilliseconds)) != "started")
        return false;
    startedChild = request.reportEnd;
    return true;
}

int PrivilegedBroker::waitForEnd()
{
    if (!startedChild)
        return -1;
    std::string answer = answerOf(BrokerMessage::receiveFrom(channel));
    if (answer.rfind("ended ", 0) != 0)
        return -1; // the broker is gone without a word
    char* end = nullptr;
    long status = std::strtol(answer.c_str() + 6, &end, 10);
    return *end == '\0' && status >= 0 && status <= 255 ? int(status) : -1;
}

} // namespace platform
