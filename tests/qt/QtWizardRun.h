#pragma once
// Runs the wizard of a test bundle in this process on the Qt backend
// (offscreen), with real Qt events for a person's actions: each step is
// taken on a later pass of the event loop than the one before, on the
// wizard window as it is then.

#include <functional>
#include <string>
#include <vector>

#include <QtGlobal>

#include "WizardBundle.h"
#include "ui/Events.h"
#include "ui/qt/WindowView.h"

using Step = std::function<void(qtui::WindowView& wizard)>;

// The wizard window (128) when it is shown.
qtui::WindowView* wizardWindow();
// The shown window of a resource ID, or null.
qtui::WindowView* shownWindow(SInt16 resourceID);

// A left click on the pane's widget, on its left edge (where a radio
// button's circle is).
Step click(PaneIDT id);
// A key pressed and released on the window's focused widget (the window
// itself when none has the focus).
Step key(Qt::Key code, const char* text, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
Step closeBox();

// Takes the steps (none while a worker thread works), then waits for the
// wizard to end by itself. `watch`, if
// given, is called on every pass the driver gets, with the wizard window or
// null.
void runWithQt(WizardBundle& bundle, const std::vector<std::string>& arguments, std::vector<Step> steps,
               const std::function<void(qtui::WindowView*)>& watch = {});
