/*
 * Feeds the action script's inputs to the application, at most one per call, only while it is idle
 * and only when the pace has passed since the last call that got through those checks.
 */
#include "ui/PacedScript.h"

#include "core/Environment.h"
#include "ui/ActionScript.h"
#include "ui/LApplication.h"
#include "ui/LThread.h"

PacedScript::PacedScript()
    : running(platform::Environment::hasScript()), last(std::chrono::steady_clock::now())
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
    ActionScript* script = ActionScript::current();
    if (std::optional<InputEvent> input = script ? script->takeNextInput() : std::nullopt) {
        application.PostInput(*input);
        return true;
    }
    // No further input ends the script for good: every later call returns false at the first
    // check.
    running = false;
    return false;
}
