/*
 * Builds the terminal's alert box and draws it. The constructor first tries the "alert" layout
 * resource with the given ID and keeps its push buttons and captions as items. When the layout is
 * missing or fails to read, it falls back to a fixed pixel layout holding the text and an OK
 * button. Drawing scales every pixel frame into cells through CellGeometry. It makes the box
 * taller by the most rows any caption lacks, and moves the items below that caption down by the
 * same amount.
 */
#include "ui/text/AlertBox.h"

#include <algorithm>
#include <cstdio>

#include "ui/ApplicationResources.h"
#include "ui/LCaption.h"
#include "ui/LPushButton.h"
#include "ui/LStream.h"
#include "ui/LayoutParser.h"
#include "ui/MacText.h"
#include "ui/text/CellText.h"
#include "ui/text/WindowPainter.h"

namespace textui {

namespace {

// The frames of the alert without a layout, in pixels: a text beside the
// place of the note icon, and OK beneath it on the right.
constexpr SDimension16 plainSize{400, 140};
constexpr Rect plainText{16, 64, 96, 384};
constexpr Rect plainButton{104, 304, 128, 384};

std::wstring withText(const std::string& layoutText, const std::string& text)
{
    std::string shown = layoutText;
    // The search resumes after the inserted text, so a "^0" inside the alert's text is not
    // replaced again. For example, "Cannot open ^0." with "disk" gives "Cannot open disk.".
    for (std::size_t at = shown.find("^0"); at != std::string::npos; at = shown.find("^0", at + text.size()))
        shown.replace(at, 2, text);
    return wide(macText::toUtf8(shown));
}

// The layout gives "frame" as left, top, width and height (missing values are 0), while Rect is
// top, left, bottom, right. For example, frame 10, 20, 100, 30 becomes {20, 10, 50, 110}.
Rect frameOf(const LStream& stream)
{
    auto left = SInt16(stream.number("frame", 0, 0));
    auto top = SInt16(stream.number("frame", 1, 0));
    return {top, left, SInt16(top + stream.number("frame", 3, 0)), SInt16(left + stream.number("frame", 2, 0))};
}

} // namespace

AlertBox::AlertBox(SInt16 alertID, const std::string& text, std::wstring fallbackTitle)
    : title(std::move(fallbackTitle))
{
    // A false result leaves no items, so the plain layout fills them.
    if (!buildFromLayout(alertID, text))
        buildPlain(text);
}

bool AlertBox::buildFromLayout(SInt16 alertID, const std::string& text)
{
    try {
        std::optional<LayoutNode> layout = ApplicationResources::find("alert", alertID);
        if (!layout)
            return false;
        LStream window(*layout);
        std::wstring own = withText(window.text("text"), text);
        // An empty layout text keeps the fallback title.
        if (!own.empty())
            title = own;
        Rect frame = frameOf(window);
        size = {SInt16(frame.right - frame.left), SInt16(frame.bottom - frame.top)};
        for (const LayoutNode& node : layout->children) {
            LStream stream(node);
            // Only push buttons and captions are drawn; any other child of the layout is ignored.
            if (node.classID == LPushButton::class_ID || node.classID == LCaption::class_ID)
                items.push_back({node.classID == LPushButton::class_ID, frameOf(stream),
                                 withText(stream.text("text"), text), stream.has("default")});
        }
        return true;
    } catch (const LayoutError& error) {
        // Items gathered before the error are dropped so that buildPlain starts from none; a title
        // already taken from the layout stays.
        std::fprintf(stderr, "Alert %d: %s\n", alertID, error.what());
        items.clear();
        return false;
    }
}

void AlertBox::buildPlain(const std::string& text)
{
    size = plainSize;
    items = {{false, plainText, wide(macText::toUtf8(text)), false}, {true, plainButton, L"OK", true}};
}

void AlertBox::draw(Canvas& canvas, const CellGeometry& geometry) const
{
    CellRect base = geometry.windowBox(size);
    // A text that needs more rows than its frame has makes the box taller by
    // them, and moves down what lies below it.
    int grow = 0;
    int growFrom = base.bottom();
    for (const Item& item : items) {
        if (item.isButton)
            continue;
        CellRect cells = geometry.paneCells(base, item.frame);
        // The rows the wrapped text needs beyond its frame. Only the largest such excess counts,
        // and growFrom marks the bottom of that text. For example, 5 lines in a 3-row frame give
        // 2.
        int needed = int(wrap(item.text, cells.width).size()) - cells.height;
        if (needed > grow) {
            grow = needed;
            growFrom = cells.bottom();
        }
    }
    // The growth is capped so the box still fits below the menu line, and never goes below zero.
    grow = std::min(grow, std::max(0, canvas.rows() - 1 - base.height));
    CellRect box = base;
    box.height += grow;
    // The box moves up by half its growth to stay about centred, but never onto row 0.
    box.top = std::max(1, base.top - grow / 2);
    canvas.blank(box);
    canvas.frame(box, title);
    for (const Item& item : items) {
        CellRect cells = geometry.paneCells(base, item.frame);
        // Items starting at or below the grown text move down by the whole growth, and the text
        // ending there gets the extra rows. Every item also follows the box's upward move.
        bool below = cells.top >= growFrom;
        if (!item.isButton && cells.bottom() == growFrom)
            cells.height += grow;
        cells.top += box.top - base.top + (below ? grow : 0);
        if (item.isButton) {
            std::wstring shown = buttonFace(item.text, item.marked, cells.width);
            // A button is centred in its cells; the default one is drawn reverse and bold.
            int column = cells.left + std::max(0, (cells.width - cellWidth(shown)) / 2);
            canvas.put(cells.top, column, shown, item.marked ? Canvas::reverse | Canvas::bold : Canvas::plain);
            continue;
        }
        // If the growth was capped, fit ends the text in an ellipsis.
        std::vector<std::wstring> lines = fit(item.text, cells.width, cells.height);
        for (std::size_t line = 0; line < lines.size(); ++line)
            canvas.put(cells.top + int(line), cells.left, lines[line], Canvas::plain, cells.width);
    }
}

} // namespace textui
