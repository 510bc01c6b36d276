#pragma once
// Draws a framework window on the terminal as a box at its place in the
// cell geometry, with its title in the top edge and its shown panes inside:
// static texts wrapped to their frames, the text view as a box that
// scrolls, the progress bar with the item at hand beneath it, radio buttons,
// push buttons with the default one marked ("[> Next <]"), and a pane that
// draws itself (the logo) in shades.

#include <map>
#include <string>

#include "ui/text/Canvas.h"
#include "ui/text/CellGeometry.h"

class LCaption;
class LPane;
class LProgressBar;
class LPushButton;
class LRadioButton;
class LTextEditView;
class LWindow;

namespace textui {

// How far a text view is scrolled, and what its last drawing showed.
struct TextScroll {
    int offset = 0; // the first line shown
    int page = 1;   // the lines it shows at a time
    int lines = 0;  // the lines of its text
};
using TextScrolls = std::map<LPane*, TextScroll>;

class WindowPainter {
public:
    WindowPainter(Canvas& canvas, const CellGeometry& geometry, TextScrolls& scrolls);

    // Draws the window; `note` is shown on the lines above its buttons.
    void draw(LWindow& window, const std::wstring& title, const std::wstring& note = {});

private:
    void drawPane(LPane& pane, const CellRect& cells);
    void caption(const LCaption& caption, const CellRect& cells);
    void textView(LTextEditView& view, const CellRect& cells);
    void progress(const LProgressBar& bar, const CellRect& cells);
    void radio(const LRadioButton& radio, const CellRect& cells);
    void button(const LPushButton& button, const CellRect& cells);
    void picture(LPane& pane, const CellRect& cells);
    void noteAboveButtons(LWindow& window, const CellRect& box, const std::wstring& note);

    Canvas& canvas;
    const CellGeometry& geometry;
    TextScrolls& scrolls;
};

// The texts a pane shows, as the terminal shows them.
std::wstring shownText(const std::string& macText);
// A push button's label as the terminal shows it, in at most room cells:
// "[ Cancel ]", and the default button "[> Next <]".
std::wstring buttonFace(const std::wstring& label, bool marked, int room);

} // namespace textui
