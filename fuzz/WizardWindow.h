#pragma once
// The program's windows, opened from the fuzz bundle's layouts as the
// program opens them.

#include <functional>

#include "app/InstallState.h"
#include "ui/Events.h"

class LWindow;

// Builds window `id` in wizard state `state`, hands it to `inspect`, then
// closes and destroys it. A window that cannot be built ends as the program
// reports it (LException or XPel); any other exception is a finding and
// leaves the call.
void openAndCloseWindow(ResIDT id, InstallState state, const std::function<void(LWindow&)>& inspect = {});
