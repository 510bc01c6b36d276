#pragma once
// How this host obtains the administrator right and starts a program with
// it, as PLATFORM_AUTH chooses: "grant" and "deny" decide at once, "sudo"
// and "pkexec" ask the person at the machine. sudo asks through an askpass
// helper (the one SUDO_ASKPASS names, or with a display this program's own
// password dialog), else on the terminal; pkexec through the desktop's
// polkit agent, else on the terminal. Both are found through PATH.
//
// The Mac's Unix tools (chmod, chown, touch) act on the item their last
// argument names. That item is held open and checked (HeldItem) before the
// tool starts, and the tool reaches it through its descriptor, never through
// a path that someone else could change in the meantime.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "security/PrivilegedBroker.h"

namespace platform {

class PrivilegedLauncher {
public:
    explicit PrivilegedLauncher(std::string mode);

    // Asks for the right; the broker that starts programs with it, or null
    // when it was refused.
    std::unique_ptr<PrivilegedBroker> obtainRight() const;
    // Starts the program (a Mac tool path is resolved on this host) with the
    // arguments, without waiting. With reportEnd the broker keeps the
    // program as the caller's, to wait for (PrivilegedBroker::waitForEnd);
    // a tool that acts on an item always runs on its own. False when
    // nothing was started.
    static bool start(PrivilegedBroker& broker, const std::string& program, const std::vector<std::string>& arguments,
                      bool reportEnd = false);

    // Where this host keeps a tool the Mac keeps at path ("/usr/sbin/chown").
    static std::string resolveTool(const std::string& path);
    // The arguments as this host's tool understands them: the Mac's group
    // "wheel" is group 0 where the host has no group of that name.
    static std::vector<std::string> hostArguments(const std::string& tool, std::vector<std::string> arguments);

    // Tests that race another user call this right before a command goes to
    // the broker, after its item is held; an empty function removes it.
    static void setBeforeCommandForTesting(std::function<void()> hook);

private:
    std::string mode;
};

} // namespace platform
