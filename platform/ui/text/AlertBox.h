#pragma once
// The note alert in the terminal: a box over the screen built from the alert
// layout (its texts with "^0" replaced by the alert's text, its push buttons
// with the default one marked), in the same cell geometry as the windows.
// A text longer than its frame makes the box taller rather than being cut.
// Without a readable layout, the box holds the text and an OK button.

#include <string>
#include <vector>

#include "core/MacTypes.h"
#include "ui/text/Canvas.h"
#include "ui/text/CellGeometry.h"

namespace textui {

class AlertBox {
public:
    AlertBox(SInt16 alertID, const std::string& text, std::wstring fallbackTitle);

    void draw(Canvas& canvas, const CellGeometry& geometry) const;

private:
    struct Item {
        bool isButton = false;
        Rect frame{0, 0, 0, 0};
        std::wstring text;
        bool marked = false;
    };
    bool buildFromLayout(SInt16 alertID, const std::string& text);
    void buildPlain(const std::string& text);

    std::wstring title;
    SDimension16 size{0, 0};
    std::vector<Item> items;
};

} // namespace textui
