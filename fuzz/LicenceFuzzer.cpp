// The licence's conversion: the bytes as license.txt, shown by the licence
// panel of the wizard window built from the example layouts, and written to
// the transcript. The view must hold every byte, line feeds turned to blanks.

#include <algorithm>
#include <cstdlib>

#include "FuzzTarget.h"
#include "WizardWindow.h"
#include "ui/LTextEditView.h"
#include "ui/LWindow.h"

void prepareFuzzTarget()
{
    fuzz::makeBundle();
    ::setenv("PLATFORM_TRANSCRIPT", (fuzz::folder() + "/transcript").c_str(), 1);
}

void fuzzOneInput(const std::string& bytes)
{
    fuzz::writeFile("transcript", "");
    fuzz::writeFile("volume/Installer.app/Contents/InstallerFiles/license.txt", bytes);
    std::string shown = bytes;
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    bool opened = false;
    openAndCloseWindow(128, STATE_LICENSE, [&](LWindow& window) {
        opened = true;
        auto* view = dynamic_cast<LTextEditView*>(window.FindPaneByID(1002));
        if (!view || view->GetText() != shown)
            fuzz::fail("the licence view does not hold the licence");
    });
    if (!opened)
        fuzz::fail("the licence panel did not open");
}
