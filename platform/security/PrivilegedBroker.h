#pragma once
// A small shell that holds the administrator right and starts programs with
// it on request. Starting it is where the right is asked for: through sudo
// or pkexec the password prompt comes up then, and the shell answers "ready"
// only once it runs, so a refused or dismissed prompt is known at once. Each
// request names a program with its arguments, settings for its environment,
// and optionally an item the caller holds open, which the shell opens as
// descriptor 3 of the program (through /proc) before the caller lets go of
// it. The program runs on its own, in a session of its own; a request
// returns once the program has taken the place of the shell's child, and
// nothing waits for it to end, unless the request asks for its end: then
// the shell waits for the program and reports its exit status, and starts
// nothing more. Every byte of every text passes through unchanged.

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace platform {

class PrivilegedBroker {
public:
    struct Request {
        std::vector<std::string> settings; // NAME=value
        int heldItem = -1;                 // a descriptor of the caller, or -1
        std::vector<std::string> argv;     // the program's absolute path first
        bool reportEnd = false;            // the program is the caller's to wait for
    };

    // Starts the shell through the command (empty: as this process; or
    // {sudo path, options}, {pkexec path}), with environment entries added
    // for that command only. Null when it did not come up: the right was
    // refused.
    static std::unique_ptr<PrivilegedBroker> start(const std::vector<std::string>& command,
                                                   const std::vector<std::string>& addedEnvironment);
    // Lets the shell end and reaps it.
    ~PrivilegedBroker();
    PrivilegedBroker(const PrivilegedBroker&) = delete;
    PrivilegedBroker& operator=(const PrivilegedBroker&) = delete;

    // Starts the program; false when it could not be started (no such
    // program, the item could not be opened, the shell is gone, or it has
    // already started a program whose end it reports).
    bool run(const Request& request);
    // Waits until the program started with reportEnd has ended and gives
    // its exit status (128 + the number of the signal that ended it), or
    // -1 when there is no such program or its end cannot be learnt.
    int waitForEnd();

private:
    PrivilegedBroker(pid_t process, int channel) : process(process), channel(channel) {}
    std::string readLine();

    pid_t process;
    int channel; // the shell's standard input and output
    bool startedChild = false;
};

} // namespace platform
