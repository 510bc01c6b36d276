#include "security/PrivilegedBroker.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "core/DetachedProcess.h"

namespace platform {

namespace {

// Reads requests, one line each: "E" a setting, "I" the item to open as
// descriptor 3, "O" where the program's output goes (appended), "A" the
// program and then each argument, "W" to wait for the program and report
// how it ended ("ended" and its status) before the shell ends; an empty
// line starts it. Each text is written with octal escapes, which printf's
// %b reads back (the "x" keeps a trailing newline from the command
// substitution).
constexpr const char* brokerScript = R"(caller=$1
unset MACPLATFORM_ASKPASS
echo ready
while :; do
  set --
  item= output=/dev/null complete= report=
  while IFS= read -r line; do
    if [ -z "$line" ]; then complete=1; break; fi
    value=$(printf '%bx' "${line#?}"); value=${value%x}
    case $line in
      E*) command export "$value" 2>/dev/null ;;
      I*) item=$value ;;
      O*) output=$value ;;
      A*) set -- "$@" "$value" ;;
      W*) report=1 ;;
    esac
  done
  [ -n "$complete" ] || exit 0
  true >>"$output" 2>/dev/null || output=/dev/null
  if [ $# -eq 0 ] || [ ! -f "$1" ] || [ ! -x "$1" ]; then echo failed; continue; fi
  if [ -n "$item" ] && ! { command exec 3<"$item"; } 2>/dev/null; then echo failed; continue; fi
  setsid "$@" </dev/null >>"$output" 2>&1 &
  exec 3<&-
  echo "started $!"
  if [ -n "$report" ]; then wait "$!"; echo "ended $?"; exit 0; fi
done
)";

bool isPlain(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
           c == '_' || c == '-' || c == '=' || c == '+' || c == ':' || c == ',' || c == '@';
}

std::string line(char tag, const std::string& text)
{
    std::string encoded(1, tag);
    for (unsigned char c : text) {
        if (isPlain(c)) {
            encoded += char(c);
        } else {
            encoded += "\\0";
            encoded += char('0' + (c >> 6));
            encoded += char('0' + ((c >> 3) & 7));
            encoded += char('0' + (c & 7));
        }
    }
    return encoded + "\n";
}

bool sendAll(int channel, const std::string& text)
{
    size_t sent = 0;
    while (sent < text.size()) {
        ssize_t written = ::send(channel, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        sent += size_t(written);
    }
    return true;
}

std::string baseName(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string firstLineOf(const std::string& path)
{
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return text;
}

// Waits, for a few seconds at most, until the process started for program
// runs it (its name is the program's, as exec sets it) or has ended: only
// then has the program taken the place of the shell that started it.
void waitUntilRunning(const std::string& pid, const std::string& program)
{
    const std::string name = baseName(program).substr(0, 15);
    const std::string proc = "/proc/" + pid;
    for (int i = 0; i < 5000; ++i) {
        std::string status = firstLineOf(proc + "/stat");
        size_t end = status.rfind(") ");
        if (end == std::string::npos || status[end + 2] == 'Z' || status[end + 2] == 'X')
            return;
        if (firstLineOf(proc + "/comm") == name)
            return;
        ::usleep(1000);
    }
}

void reap(pid_t process)
{
    while (::waitpid(process, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

std::unique_ptr<PrivilegedBroker> PrivilegedBroker::start(const std::vector<std::string>& command,
                                                          const std::vector<std::string>& addedEnvironment)
{
    std::vector<std::string> argv = command;
    for (const char* word : {"/bin/sh", "-c", brokerScript, "sh"})
        argv.emplace_back(word);
    argv.push_back(std::to_string(::getpid()));
    std::vector<std::string> environment = DetachedProcess::currentEnvironment();
    environment.insert(environment.end(), addedEnvironment.begin(), addedEnvironment.end());
    // Prepared before fork: the child of a threaded process may only make
    // async-signal-safe calls.
    std::vector<char*> args = DetachedProcess::pointersTo(argv);
    std::vector<char*> envp = DetachedProcess::pointersTo(environment);

    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return nullptr;
    pid_t child = ::fork();
    if (child == 0) {
        // No new session: sudo and pkexec ask on this terminal when there is one.
        int channel = ::fcntl(ends[1], F_DUPFD, 3);
        if (channel < 0 || ::dup2(channel, STDIN_FILENO) < 0 || ::dup2(channel, STDOUT_FILENO) < 0)
            ::_exit(127);
        ::close_range(3, ~0U, 0);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    ::close(ends[1]);
    if (child < 0) {
        ::close(ends[0]);
        return nullptr;
    }
    std::unique_ptr<PrivilegedBroker> broker(new PrivilegedBroker(child, ends[0]));
    if (broker->readLine() != "ready")
        return nullptr;
    return broker;
}

PrivilegedBroker::~PrivilegedBroker()
{
    ::shutdown(channel, SHUT_WR);
    ::close(channel);
    reap(process);
}

bool PrivilegedBroker::run(const Request& request)
{
    if (startedChild)
        return false;
    std::string message;
    for (const std::string& setting : request.settings)
        message += line('E', setting);
    if (request.heldItem >= 0)
        message += line('I', "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(request.heldItem));
    message += line('O', "/proc/" + std::to_string(::getpid()) + "/fd/2");
    for (const std::string& argument : request.argv)
        message += line('A', argument);
    if (request.reportEnd)
        message += line('W', "");
    message += "\n";
    if (!sendAll(channel, message))
        return false;
    std::string answer = readLine();
    if (answer.rfind("started ", 0) != 0)
        return false;
    waitUntilRunning(answer.substr(8), request.argv.front());
    startedChild = request.reportEnd;
    return true;
}

int PrivilegedBroker::waitForEnd()
{
    if (!startedChild)
        return -1;
    for (;;) {
        std::string answer = readLine();
        if (answer.empty())
            return -1; // the shell is gone without a word
        if (answer.rfind("ended ", 0) == 0) {
            char* end = nullptr;
            long status = std::strtol(answer.c_str() + 6, &end, 10);
            return *end == '\0' && status >= 0 && status <= 255 ? int(status) : -1;
        }
    }
}

std::string PrivilegedBroker::readLine()
{
    std::string text;
    char c;
    for (;;) {
        ssize_t got = ::read(channel, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || c == '\n')
            return text;
        text += c;
    }
}

} // namespace platform
