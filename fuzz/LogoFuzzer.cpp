// The logo's load path: the bytes as logo.pct, loaded by a logo pane as the
// window builds it, drawn opaque and transparent onto a window-sized port.

#include "FuzzTarget.h"
#include "app/CPictPane.h"
#include "ui/LStream.h"
#include "ui/QuickDraw.h"

namespace {

void draw(CPictPane& pane)
{
    Rect bounds{0, 0, 330, 480};
    GWorldPtr port = nullptr;
    if (NewGWorld(&port, 0, &bounds, nullptr, nullptr, 0) != noErr)
        fuzz::fail("no port");
    SetGWorld(port, nullptr);
    pane.Draw();
    SetGWorld(nullptr, nullptr);
    DisposeGWorld(port);
}

} // namespace

void prepareFuzzTarget()
{
    fuzz::makeBundle();
}

void fuzzOneInput(const std::string& bytes)
{
    fuzz::writeFile("volume/Installer.app/Contents/InstallerFiles/logo.pct", bytes);
    for (const char* transparent : {"0", "1"}) {
        fuzz::writeFile("volume/Installer.app/Contents/InstallerFiles/Installer.ini",
                        std::string("[SystemInfo]\nLanguage = English\nMakeBitmapTransparent = ") + transparent + "\n");
        LayoutNode layout;
        layout.kind = "pane";
        layout.id = 1040;
        layout.classID = CPictPane::class_ID;
        layout.attributes["frame"] = {"20", "20", "96", "48"};
        LStream stream(layout);
        CPictPane pane(&stream);
        draw(pane);
    }
}
