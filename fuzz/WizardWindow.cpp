/*
 * Resets the shared Options to the requested state, builds the window under one application kept
 * across calls, and always disposes closed windows afterwards, even when building throws.
 */
#include "WizardWindow.h"

#include <memory>

#include "app/CInstApp.h"
#include "app/Options.h"
#include "log/XPel.h"
#include "ui/LException.h"
#include "ui/LWindow.h"

void openAndCloseWindow(ResIDT id, InstallState state, const std::function<void(LWindow&)>& inspect)
{
    static std::unique_ptr<CInstApp> application = std::make_unique<CInstApp>();
    // Set on every call because Options is shared, and an earlier window may have left a failure
    // or error text.
    Options.state = state;
    Options.failed = false;
    Options.errorText = "";
    try {
        LWindow* window = LWindow::CreateWindow(id, application.get());
        if (inspect)
            inspect(*window);
        window->DoClose();
    } catch (const LException&) {
    } catch (const XPel&) {
    }
    LWindow::DisposeClosedWindows();
}
