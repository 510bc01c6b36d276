#pragma once
// Waiting for what another process does: privileged commands and quit
// requests are started and not waited for.

#include <chrono>
#include <functional>
#include <thread>

// Calls condition until it holds, for at most about five seconds (a loaded
// machine may be slow to start what was asked for), or for as long as given.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds patience = std::chrono::seconds(5))
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

// How long a program started from its beginning may take to reach a point of
// its run: its start, a relaunch and a second start take far longer than five
// seconds on a loaded machine, and longer still under the sanitizers.
inline constexpr std::chrono::seconds kWholeRunPatience{120};
