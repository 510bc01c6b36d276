#pragma once
// Where the program shows each text of Strings.ini: the window, the page of
// its page view and the pane, panel by panel, as the panels fill them.

#include <vector>

#include "builder/PayloadCheck.h"
#include "ui/Events.h"

struct TextPlace {
    PaneIDT pane;
    const char* key;
    // The pane shows the text followed by a space and the program's version.
    bool followedByVersion = false;
};

struct PanelTexts {
    const char* name; // "the welcome panel"
    ResIDT window;
    SInt16 page;      // 0: a window without pages
    bool onOsx;       // shown on Mac OS X; on Mac OS 9
    bool onOs9;
    std::vector<TextPlace> texts;
};

// The panels that a payload of these system generations shows.
std::vector<PanelTexts> panelsShown(Generations generations);
