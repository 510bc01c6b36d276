#pragma once
// The program's windows, built from its layouts by the framework and laid
// out by the program's own Qt window code, offscreen and never shown: the
// vendor's texts are set into their panes and each pane's widget tells how
// its text fits, exactly as the window a person sees would show it.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "builder/TextPlaces.h"
#include "ui/LayoutNode.h"
#include "ui/qt/TextFit.h"

class LWindow;

namespace qtui {
class WindowView;
}

class ProgramWindows {
public:
    // The windows of the layouts that a panel names. Throws std::runtime_error
    // when one cannot be built.
    explicit ProgramWindows(const std::vector<LayoutNode>& layouts);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    struct Placed {
        const TextPlace* place;
        std::string bytes; // the pane's text
        qtui::TextFit fit;
    };
    // Shows the panel's page with the texts (each the bytes Strings.ini
    // gives its key, or nothing when it has none) in their panes and lays it
    // out. Texts whose pane the layout lacks are left out.
    std::vector<Placed> layOut(const PanelTexts& panel, const std::map<std::string, std::string>& texts);

private:
    void closeAll();

    struct Window {
        LWindow* window = nullptr;
        std::unique_ptr<qtui::WindowView> view;
    };
    std::map<ResIDT, Window> windows;
};
