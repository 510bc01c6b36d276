// The layout reader: the bytes as the program's resource file, parsed, and
// the wizard window (in each state that shows a panel without starting a
// worker), the About box and the alert built from them.

#include "FuzzTarget.h"
#include "WizardWindow.h"
#include "log/MessageBox.h"
#include "ui/LayoutParser.h"

void prepareFuzzTarget()
{
    fuzz::makeBundle();
}

void fuzzOneInput(const std::string& bytes)
{
    try {
        LayoutParser::parse(bytes);
    } catch (const LayoutError&) {
    }
    fuzz::writeFile("volume/Installer.app/Contents/Resources/Installer.rsrc", bytes);
    static const InstallState states[] = {STATE_WELCOME,        STATE_LICENSE,        STATE_INSTALL_REBOOT,
                                          STATE_INSTALL_FINISH, STATE_INSTALL_ERROR,  STATE_REMOVE_CONFIRM,
                                          STATE_REMOVE_REBOOT,  STATE_REMOVE_ERROR};
    InstallState state = states[bytes.size() % std::size(states)];
    openAndCloseWindow(128, state);
    openAndCloseWindow(138, state);
    messageBox("%s", "An alert");
}
