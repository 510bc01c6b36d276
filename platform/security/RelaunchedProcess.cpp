#include "security/RelaunchedProcess.h"

#include <optional>
#include <vector>

#include "core/Environment.h"
#include "core/KeyboardSignalsIgnored.h"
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
    // A wizard drawn in the terminal is the relaunched process's now, and so
    // is the keyboard: Ctrl-C or Ctrl-\ typed at sudo's prompt there is for
    // it to answer, and must not end this process under the wizard still
    // drawn. This process ends with whatever status the answer gives.
    std::optional<KeyboardSignalsIgnored> keyboardLent;
    if (Environment::ui() == "text")
        keyboardLent.emplace();
    int status = -1;
    for (const std::shared_ptr<PrivilegedBroker>& broker : brokers)
        status = broker->waitForEnd();
    return status;
}

} // namespace platform
