#pragma once
// The asking side of the privileged broker (BrokerService): starting the
// broker is where the right is asked for (through sudo or pkexec the
// password prompt comes up then), and it answers "ready" only once it runs,
// so a refused or dismissed prompt is known at once. The broker is this
// very program, started with the marker words; linked into a program, this
// file makes it serve as its own broker.
//
// Each request hands the broker the program to start as an open
// descriptor, its arguments and settings as texts, and descriptors for its
// output, for the item a tool acts on and for the person's files. A request
// returns once the program runs, and nothing waits for it to end. Every byte
// of every text passes through unchanged.

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "core/HandedFiles.h"

namespace platform {

class PrivilegedBroker {
public:
    struct Request {
        std::vector<std::string> settings;        // NAME=value
        std::vector<std::string> argv;            // argv[0] first, as the program sees it
        int program = -1;                          // the program to start, open
        int output = -1;                           // its standard output and error, or -1
        int heldItem = -1;                         // descriptor 3 of a tool, or -1
        std::vector<HandedFiles::Handover> files;  // the person's files
    };

    // Starts the broker through the command (empty: as this process; or
    // {sudo path, options}, {pkexec path}), with environment entries added
    // for that command only. Null when it did not come up: the right was
    // refused.
    static std::unique_ptr<PrivilegedBroker> start(const std::vector<std::string>& command,
                                                   const std::vector<std::string>& addedEnvironment);
    // Lets the broker end and reaps it.
    ~PrivilegedBroker();
    PrivilegedBroker(const PrivilegedBroker&) = delete;
    PrivilegedBroker& operator=(const PrivilegedBroker&) = delete;

    // Starts the program; false when it could not be started (it is no
    // program, the request is refused, the broker is gone).
    bool run(const Request& request);

    // The absolute path of this program's own executable.
    static std::string ownExecutable();

private:
    PrivilegedBroker(pid_t process, int channel) : process(process), channel(channel) {}

    pid_t process;
    int channel; // a packet socket: the broker's standard input
};

} // namespace platform
