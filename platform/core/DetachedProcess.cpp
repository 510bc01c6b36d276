/*
 * Starts a program through a double fork. The child starts a new session, forks the grandchild
 * that runs the program, and exits at once. The caller waits only for that child, and init adopts
 * the grandchild. startAs first looks up the user's groups and home and rewrites the environment.
 * Argument and environment arrays are built before fork.
 */
#include "core/DetachedProcess.h"

#include <cerrno>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

extern char** environ;

namespace platform {

std::vector<char*> DetachedProcess::pointersTo(const std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (const std::string& text : texts)
        pointers.push_back(const_cast<char*>(text.c_str()));
    // execve needs the closing nullptr; the pointers stay valid only while texts lives unchanged.
    pointers.push_back(nullptr);
    return pointers;
}

std::vector<std::string> DetachedProcess::currentEnvironment()
{
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry)
        entries.emplace_back(*entry);
    return entries;
}

namespace {

// Who a started program runs as, prepared before fork.
struct Identity {
    bool change = false;
    uid_t user = 0;
    gid_t group = 0;
    std::vector<gid_t> groups;
};

void setEntry(std::vector<std::string>& environment, const std::string& name, const std::string& value)
{
    // Earlier entries for the name are removed so it appears once; matching includes '=' so
    // HOMEDIR is not taken for HOME.
    std::erase_if(environment, [&](const std::string& entry) { return entry.rfind(name + "=", 0) == 0; });
    environment.push_back(name + "=" + value);
}

// The identity of user and its environment; false when there is no such
// user or this process may not become it.
bool identityOf(uid_t user, Identity& identity, std::vector<std::string>& environment)
{
    if (user == ::geteuid())
        return true;
    // Only root may switch to another user.
    if (::geteuid() != 0)
        return false;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    // When 64 slots are too few, getgrouplist returns -1 and sets count to the number needed; the
    // second call fills the resized list.
    int count = 64;
    identity.groups.resize(size_t(count));
    if (::getgrouplist(found->pw_name, found->pw_gid, identity.groups.data(), &count) < 0) {
        identity.groups.resize(size_t(count));
        ::getgrouplist(found->pw_name, found->pw_gid, identity.groups.data(), &count);
    }
    identity.groups.resize(size_t(std::max(count, 0)));
    identity.change = true;
    identity.user = user;
    identity.group = found->pw_gid;
    setEntry(environment, "HOME", found->pw_dir);
    setEntry(environment, "USER", found->pw_name);
    setEntry(environment, "LOGNAME", found->pw_name);
    return true;
}

bool startDetached(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                   const Identity& identity)
{
    if (argv.empty())
        return false;
    // Everything the children need is prepared before fork: after it, only
    // async-signal-safe calls are made.
    std::vector<char*> args = DetachedProcess::pointersTo(argv);
    std::vector<char*> envp = DetachedProcess::pointersTo(environment);
    const char* path = args[0];

    pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        ::setsid();
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            int devNull = ::open("/dev/null", O_RDONLY);
            if (devNull >= 0) {
                ::dup2(devNull, STDIN_FILENO);
                ::close(devNull);
            }
            // Groups and group are set before the user, because once setuid drops root the other
            // two would fail. Exit codes 126 and 127 never reach the caller.
            if (identity.change && (::setgroups(identity.groups.size(), identity.groups.data()) != 0 ||
                                    ::setgid(identity.group) != 0 || ::setuid(identity.user) != 0))
                ::_exit(126);
            ::execve(path, args.data(), envp.data());
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    pid_t reaped;
    // Retried when a signal interrupts the wait, so the child is not left unreaped.
    do {
        reaped = ::waitpid(child, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    // Success means only that the child exited 0, i.e. the grandchild was forked; whether execve
    // worked is not known here.
    return reaped == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

bool DetachedProcess::start(const std::vector<std::string>& argv, const std::vector<std::string>& environment)
{
    return startDetached(argv, environment, Identity{});
}

bool DetachedProcess::startAs(uid_t user, const std::vector<std::string>& argv, std::vector<std::string> environment)
{
    Identity identity;
    // An unknown or unreachable user stops before any fork.
    return identityOf(user, identity, environment) && startDetached(argv, environment, identity);
}

} // namespace platform
