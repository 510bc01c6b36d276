#include "security/Authorization.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/Environment.h"
#include "core/HandedFiles.h"
#include "core/Transcript.h"
#include "security/PrivilegedLauncher.h"
#include "security/RelaunchedProcess.h"

struct AuthorizationOpaqueRef {
    // Holds the right while it lives; the relaunched process's keeps it
    // until that process has been waited for.
    std::shared_ptr<platform::PrivilegedBroker> broker;
};

namespace {

// Mac OS 9 has no users and no administrator right: every program may do
// everything, so the right is held at once and a start is a plain start.
bool systemHasUsers()
{
    return platform::Environment::systemVersion() >= 0x1000;
}

// A process started with the right holds it already: its broker is this
// very executable, started directly. Started through sudo or pkexec, it would
// be whatever lies at the executable's path by then, which the person who
// asked may have changed.
std::string launchMode()
{
    if (!systemHasUsers() || platform::HandedFiles::wereHanded())
        return "grant";
    return platform::Environment::auth();
}

} // namespace

OSStatus AuthorizationCreate(const AuthorizationRights*, const AuthorizationEnvironment*, AuthorizationFlags,
                             AuthorizationRef* authorization)
{
    if (!authorization)
        return errAuthorizationInvalidRef;
    *authorization = new AuthorizationOpaqueRef;
    return errAuthorizationSuccess;
}

OSStatus AuthorizationCopyRights(AuthorizationRef authorization, const AuthorizationRights* rights,
                                 const AuthorizationEnvironment*, AuthorizationFlags flags,
                                 AuthorizationRights** authorizedRights)
{
    if (!authorization || !rights)
        return errAuthorizationInvalidRef;
    if (authorizedRights)
        *authorizedRights = nullptr;
    for (UInt32 i = 0; i < rights->count; ++i) {
        if (std::strcmp(rights->items[i].name, kAuthorizationRightExecute) != 0)
            return errAuthorizationDenied;
    }
    if (!(flags & kAuthorizationFlagExtendRights))
        return authorization->broker ? errAuthorizationSuccess : errAuthorizationDenied;
    if (!authorization->broker)
        authorization->broker = platform::PrivilegedLauncher(launchMode()).obtainRight();
    if (!authorization->broker) {
        platform::Transcript::write("auth-denied");
        // Whoever started the program learns it too, whatever the program shows.
        std::fprintf(stderr, "The administrator right was not granted\n");
        return (flags & kAuthorizationFlagInteractionAllowed) ? errAuthorizationCanceled : errAuthorizationDenied;
    }
    return errAuthorizationSuccess;
}

OSStatus AuthorizationExecuteWithPrivileges(AuthorizationRef authorization, const char* pathToTool,
                                            AuthorizationFlags, char* const* arguments, FILE** communicationsPipe)
{
    if (communicationsPipe)
        *communicationsPipe = nullptr; // the tool's output goes where ours goes; nobody reads it
    if (!authorization || !pathToTool)
        return errAuthorizationInvalidRef;
    if (!authorization->broker)
        return errAuthorizationDenied;
    std::vector<std::string> args;
    std::string event = "exec " + platform::Transcript::quote(pathToTool);
    for (char* const* argument = arguments; argument && *argument; ++argument) {
        args.emplace_back(*argument);
        event += " " + platform::Transcript::quote(*argument);
    }
    platform::Transcript::write(event);
    bool relaunch = platform::RelaunchedProcess::isStarting();
    bool started = platform::PrivilegedLauncher::start(*authorization->broker, pathToTool, args, relaunch);
    if (started && relaunch)
        platform::RelaunchedProcess::adopt(authorization->broker);
    return started ? errAuthorizationSuccess : errAuthorizationToolExecuteFailure;
}

OSStatus AuthorizationFree(AuthorizationRef authorization, AuthorizationFlags)
{
    delete authorization;
    return errAuthorizationSuccess;
}
