#pragma once
// The process a run starts with the administrator right to carry itself on:
// the relaunch. Unlike the other programs started with the right, which run
// on their own, it is the starting process's to wait for: the broker that
// starts it keeps it as its child, outlives the authorization reference,
// waits for it and reports how it ended. So the process that a person or a script started can end
// with the status of the whole road, link by link when the relaunched
// process relaunches again. A signal that ends the waiting process does not
// reach the relaunched one, which runs in a session of its own.

#include <memory>

namespace platform {

class PrivilegedBroker;

class RelaunchedProcess {
public:
    // While a Starting lives, the program that AuthorizationExecuteWithPrivileges
    // starts is the relaunched process.
    class Starting {
    public:
        Starting();
        ~Starting();
        Starting(const Starting&) = delete;
        Starting& operator=(const Starting&) = delete;
    };
    static bool isStarting();
    // Keeps the broker that started the relaunched process until it has
    // been waited for.
    static void adopt(std::shared_ptr<PrivilegedBroker> broker);

    // Whether this process relaunched itself and has not waited for it yet.
    static bool exists();
    // Waits until the relaunched process has ended (every one, should there
    // be more) and gives the exit status of the latest (128 + the number of
    // the signal that ended it), or -1 when its end cannot be learnt.
    static int waitForExit();
};

} // namespace platform
