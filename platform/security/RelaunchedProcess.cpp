#include "security/RelaunchedProcess.h"

#include <vector>

#include "security/PrivilegedBroker.h"

namespace platform {

namespace {

bool starting = false;

// The brokers of the relaunched processes not waited for yet, the latest
// last. Never destroyed: a process that ends without waiting does not wait
// at its exit either.
std::vector<std::shared_ptr<PrivilegedBroker>>& relaunched()
{
    static auto* brokers = new std::vector<std::shared_ptr<PrivilegedBroker>>;
    return *brokers;
}

} // namespace

RelaunchedProcess::Starting::Starting()
{
    starting = true;
}

RelaunchedProcess::Starting::~Starting()
{
    starting = false;
}

bool RelaunchedProcess::isStarting()
{
    return starting;
}

void RelaunchedProcess::adopt(std::shared_ptr<PrivilegedBroker> broker)
{
    relaunched().push_back(std::move(broker));
}

bool RelaunchedProcess::exists()
{
    return !relaunched().empty();
}

int RelaunchedProcess::waitForExit()
{
    std::vector<std::shared_ptr<PrivilegedBroker>> brokers;
    brokers.swap(relaunched());
    int status = -1;
    for (const std::shared_ptr<PrivilegedBroker>& broker : brokers)
        status = broker->waitForEnd();
    return status;
}

} // namespace platform
