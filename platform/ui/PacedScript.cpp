#include "ui/PacedScript.h"

#include "core/Environment.h"
#include "ui/ActionScript.h"
#include "ui/LApplication.h"
#include "ui/LThread.h"

PacedScript::PacedScript()
    : running(!platform::Environment::script().empty()), last(std::chrono::steady_clock::now())
{
}

bool PacedScript::postNext(LApplication& application, std::chrono::milliseconds pace)
{
    if (!running || LThread::CountWorkers() > 0 || application.IsQuitRequested())
        return false;
    auto now = std::chrono::steady_clock::now();
    if (now - last < pace)
        return false;
    last = now;
    if (std::optional<InputEvent> input = ActionScript(platform::Environment::script()).takeNextInput()) {
        application.PostInput(*input);
        return true;
    }
    running = false;
    return false;
}
