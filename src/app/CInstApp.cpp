/*
 * Sets up the wizard's application object: the constructor registers the appearance client when
 * bit 0 of the appearance attributes is set, registers the pane classes the windows are built
 * from, creates the main-thread object and installs the handler that turns a worker's escaped
 * exception into a failure on the wizard. StartUp opens window 128 and the About command opens
 * window 138.
 */
#include "app/CInstApp.h"

#include <exception>

#include "app/CAboutBox.h"
#include "app/CMainWnd.h"
#include "app/CPictPane.h"
#include "log/XPel.h"
#include "process/Gestalt.h"
#include "ui/Appearance.h"
#include "ui/LCaption.h"
#include "ui/LTextEditView.h"
#include "ui/LYieldAttachment.h"
#include "ui/UControlRegistry.h"
#include "ui/URegistrar.h"

namespace {

const char* messageOf(std::exception_ptr escaped)
{
    // Rethrowing the stored exception is the only way to reach its type; an XPel's own message is
    // preferred, and anything not derived from std::exception reads as unknown.
    try {
        std::rethrow_exception(escaped);
    } catch (const XPel& error) {
        return error.getMessage();
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "Unknown error";
    }
}

// A worker that ends with an exception has not moved the wizard on: do it
// for the worker, with the failure recorded for the error panel.
void endFailedWorker(LThread&, std::exception_ptr escaped)
{
    const char* message = messageOf(escaped);
    // Only the first wizard window found is told; with none open the failure goes nowhere.
    for (LWindow* window : LWindow::OpenWindows()) {
        if (auto* wizard = dynamic_cast<CMainWnd*>(window)) {
            wizard->endWorkerWithFailure(message);
            return;
        }
    }
}

} // namespace

CInstApp::CInstApp()
{
    SInt32 appearance = 0;
    if (Gestalt(gestaltAppearanceAttr, &appearance) == noErr && (appearance & 1))
        RegisterAppearanceClient();
    RegisterClasses();
    mainThread = std::make_unique<UMainThread>();
    AddAttachment(new LYieldAttachment(-1));
    SetSleepTime(1);
    LThread::SetEscapeHandler(&endFailedWorker);
}

CInstApp::~CInstApp()
{
    // The handler is removed together with the application that installed it.
    LThread::SetEscapeHandler(nullptr);
}

void CInstApp::RegisterClasses()
{
    RegisterClass_<CMainWnd>();
    RegisterClass_<CAboutBox>();
    RegisterClass_<CPictPane>();
    RegisterClass_<LCaption>();
    RegisterClass_<LTextEditView>();
    RegisterClass_<LPane>();
    RegisterClass_<LView>();
    RegisterClass_<LDialogBox>();
    RegisterClass_<LWindow>();
    UControlRegistry::RegisterAppearanceClientClasses();
}

void CInstApp::StartUp()
{
    LWindow::CreateWindow(128, this)->Show();
}

bool CInstApp::ObeyCommand(CommandT command, void* param)
{
    if (command == cmd_About) {
        LWindow::CreateWindow(138, this)->Show();
        return true;
    }
    return LApplication::ObeyCommand(command, param);
}

void CInstApp::FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark, UInt16& outMark,
                                 Str255 outName)
{
    // Command 2 is always enabled, whatever the base class would say.
    if (command == 2) {
        outEnabled = true;
        return;
    }
    LApplication::FindCommandStatus(command, outEnabled, outUsesMark, outMark, outName);
}
