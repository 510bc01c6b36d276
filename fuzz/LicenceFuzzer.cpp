// The licence's conversion: the bytes as license.txt, shown by the licence
// panel of the wizard window built from the example layouts, and written to
// the transcript. The view must hold every byte as it was, except that a line
// feed may become a blank, or a carriage return in a licence that has none,
// and a byte-order mark at the start is no part of the licence.

#include <cstdlib>

#include "FuzzTarget.h"
#include "WizardWindow.h"
#include "text/TextPieces.h"
#include "ui/LTextEditView.h"
#include "ui/LWindow.h"

namespace {

bool showsLicence(const std::string& shown, const std::string& licence)
{
    if (shown.size() != licence.size())
        return false;
    bool hasCarriageReturns = licence.find('\r') != std::string::npos;
    for (size_t at = 0; at < licence.size(); ++at) {
        bool kept = shown[at] == licence[at];
        bool lineFeedShown = licence[at] == '\n' && (shown[at] == ' ' || (shown[at] == '\r' && !hasCarriageReturns));
        if (!kept && !lineFeedShown)
            return false;
    }
    return true;
}

} // namespace

void prepareFuzzTarget()
{
    fuzz::makeBundle();
    ::setenv("PLATFORM_TRANSCRIPT", (fuzz::folder() + "/transcript").c_str(), 1);
}

void fuzzOneInput(const std::string& bytes)
{
    fuzz::writeFile("transcript", "");
    fuzz::writeFile("volume/Installer.app/Contents/InstallerFiles/license.txt", bytes);
    std::string licence = bytes.substr(std::size_t(byteOrderMarkLength(bytes.data(), long(bytes.size()))));
    bool opened = false;
    openAndCloseWindow(128, STATE_LICENSE, [&](LWindow& window) {
        opened = true;
        auto* view = dynamic_cast<LTextEditView*>(window.FindPaneByID(1002));
        if (!view || !showsLicence(view->GetText(), licence))
            fuzz::fail("the licence view does not hold the licence");
    });
    if (!opened)
        fuzz::fail("the licence panel did not open");
}
