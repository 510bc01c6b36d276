#pragma once
// The action script as a backend with a screen takes it: one action at a
// time, only while the application is idle (no worker alive, no quit
// asked), and no sooner than a pace after the last, so that a person can
// follow it. Once the script has run out, the screen is the person's.

#include <chrono>

class LApplication;

class PacedScript {
public:
    PacedScript();

    // A script is set and has not run out.
    bool isRunning() const { return running; }
    // Posts the script's next action to the application when one is due;
    // true when it did.
    bool postNext(LApplication& application, std::chrono::milliseconds pace);

private:
    bool running;
    std::chrono::steady_clock::time_point last;
};
