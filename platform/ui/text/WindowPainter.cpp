/*
 * Paints one framework window into a box of terminal cells: the box is blanked and framed with the
 * title, each shown pane is mapped from its local frame to cells and drawn according to its
 * dynamic type, and a note, if given, is laid over the lines above the buttons last. Text views
 * keep their scroll state in the shared TextScrolls map, keyed by the view's pane, so the offset
 * carries from one drawing to the next.
 */
#include "ui/text/WindowPainter.h"

#include <algorithm>
#include <typeinfo>

#include "ui/LCaption.h"
#include "ui/LMultiPanelView.h"
#include "ui/LProgressBar.h"
#include "ui/LPushButton.h"
#include "ui/LRadioButton.h"
#include "ui/LTextEditView.h"
#include "ui/LWindow.h"
#include "ui/MacText.h"
#include "ui/PanePixels.h"
#include "ui/text/CellText.h"
#include "ui/text/OwnTexts.h"
#include "ui/text/PictureCells.h"
#include "ui/text/ShownPanes.h"

namespace textui {

namespace {

// A pane of a class the backend does not know draws itself (the logo).
bool drawsItself(const LPane& pane)
{
    // Exact types are compared, not the hierarchy: any subclass of these counts as drawing itself,
    // while panes of exactly these three classes draw nothing.
    const std::type_info& type = typeid(pane);
    return type != typeid(LPane) && type != typeid(LView) && type != typeid(LMultiPanelView);
}

CellRect inside(const CellRect& area)
{
    return {area.top + 1, area.left + 1, area.height - 2, area.width - 2};
}

} // namespace

std::wstring shownText(const std::string& macBytes)
{
    return wide(macText::toUtf8(macBytes));
}

std::wstring buttonFace(const std::wstring& label, bool marked, int room)
{
    // The marked face spends six cells on its brackets, the plain one four: "Next" in room 12
    // gives "[> Next <]", ten cells.
    if (marked)
        return L"[> " + cutEnd(label, room - 6) + L" <]";
    return L"[ " + cutEnd(label, room - 4) + L" ]";
}

WindowPainter::WindowPainter(Canvas& canvas, const CellGeometry& geometry, TextScrolls& scrolls)
    : canvas(canvas), geometry(geometry), scrolls(scrolls)
{
}

void WindowPainter::draw(LWindow& window, const std::wstring& title, const std::wstring& note)
{
    CellRect box = geometry.windowBox(window.GetFrameSize());
    // Blanking first keeps an earlier window or panel from showing through cells that no pane
    // writes.
    canvas.blank(box);
    canvas.frame(box, title);
    for (LPane* pane : shownPanes(window)) {
        Rect frame;
        pane->CalcLocalFrameRect(frame);
        drawPane(*pane, geometry.paneCells(box, frame));
    }
    if (!note.empty())
        noteAboveButtons(window, box, note);
}

void WindowPainter::drawPane(LPane& pane, const CellRect& cells)
{
    // Specific controls are tried before the catch-all; a pane that matches none and whose type is
    // one of the plain containers is left blank.
    if (auto* bar = dynamic_cast<LProgressBar*>(&pane))
        progress(*bar, cells);
    else if (auto* push = dynamic_cast<LPushButton*>(&pane))
        button(*push, cells);
    else if (auto* choice = dynamic_cast<LRadioButton*>(&pane))
        radio(*choice, cells);
    else if (auto* view = dynamic_cast<LTextEditView*>(&pane))
        textView(*view, cells);
    else if (auto* text = dynamic_cast<LCaption*>(&pane))
        caption(*text, cells);
    else if (drawsItself(pane))
        picture(pane, cells);
}

void WindowPainter::caption(const LCaption& text, const CellRect& cells)
{
    // A text set larger or bold in the layout (the title) shows bold.
    unsigned style = text.IsBold() || text.GetFontSize() > 12 ? Canvas::bold : Canvas::plain;
    std::vector<std::wstring> lines = fit(shownText(text.DescriptorText()), cells.width, cells.height);
    for (std::size_t line = 0; line < lines.size(); ++line)
        canvas.put(cells.top + int(line), cells.left, lines[line], style, cells.width);
}

void WindowPainter::textView(LTextEditView& view, const CellRect& cells)
{
    // Boxed when there is room, with a blank column inside each side; the
    // last column is kept for the marks that say there is more.
    bool boxed = cells.height >= 3 && cells.width >= 8;
    // Inside the box: a row off the top and bottom for the frame, two columns off each side for
    // the frame and a blank gap.
    CellRect text = boxed ? CellRect{cells.top + 1, cells.left + 2, cells.height - 2, cells.width - 4} : cells;
    // Unboxed, the wrap width is one short of the area so the last column stays free for the
    // scroll marks.
    std::vector<std::wstring> lines = wrap(shownText(view.GetText()), text.width - (boxed ? 0 : 1));
    TextScroll& scroll = scrolls[&view];
    scroll.page = std::max(1, text.height);
    scroll.lines = int(lines.size());
    // Clamped at each drawing because the text or the page may have changed: with 50 lines and a
    // page of 10 the offset stays within 0 to 40, and a text that now fits resets it to 0.
    scroll.offset = std::clamp(scroll.offset, 0, std::max(0, scroll.lines - scroll.page));
    if (boxed)
        canvas.frame(cells);
    for (int row = 0; row < text.height && scroll.offset + row < scroll.lines; ++row)
        canvas.put(text.top + row, text.left, lines[std::size_t(scroll.offset + row)], Canvas::plain, text.width);
    // Marks on the right edge say that there is more above or below, and the
    // bottom edge which keys scroll.
    int edge = cells.right() - 1;
    if (scroll.offset > 0)
        canvas.put(text.top, edge, L"\u25B2", Canvas::bold);
    if (scroll.offset + scroll.page < scroll.lines)
        canvas.put(text.bottom() - 1, edge, L"\u25BC", Canvas::bold);
    if (boxed && scroll.lines > scroll.page) {
        std::wstring keys = L' ' + wide(ownText("TEXT_SCROLL_KEYS", "\u2191 \u2193 PgUp PgDn")) + L' ';
        canvas.put(cells.bottom() - 1, cells.right() - 2 - cellWidth(keys), keys, Canvas::plain, cells.width - 4);
    }
}

void WindowPainter::progress(const LProgressBar& bar, const CellRect& cells)
{
    SInt32 percent = bar.GetPercent();
    std::wstring number = L' ' + std::to_wstring(percent) + L'%';
    // Five cells are kept for the number, " 100%" being the widest; with a width of 45 the bar has
    // 40 cells and 25 percent fills 10 of them.
    int length = std::max(1, cells.width - 5);
    int filled = int(length * percent / 100);
    std::wstring shown = std::wstring(std::size_t(filled), L'\u2588') + std::wstring(std::size_t(length - filled), L'\u2591');
    canvas.put(cells.top, cells.left, shown + number, bar.IsEnabled() ? Canvas::plain : Canvas::dim, cells.width);
    if (cells.height > 1)
        canvas.put(cells.top + 1, cells.left, cutMiddle(shownText(bar.GetItemName()), cells.width), Canvas::plain,
                   cells.width);
}

void WindowPainter::radio(const LRadioButton& choice, const CellRect& cells)
{
    std::wstring mark = choice.GetValue() != 0 ? L"(\u2022) " : L"( ) ";
    canvas.put(cells.top, cells.left, mark + shownText(choice.DescriptorText()),
               choice.IsEnabled() ? Canvas::plain : Canvas::dim, cells.width);
}

void WindowPainter::button(const LPushButton& push, const CellRect& cells)
{
    bool marked = push.IsDefaultButton();
    std::wstring shown = buttonFace(shownText(push.DescriptorText()), marked, cells.width);
    // Disabled wins over marked; the default button is otherwise reversed and bold.
    unsigned style = !push.IsEnabled() ? Canvas::dim : marked ? Canvas::reverse | Canvas::bold : Canvas::plain;
    int column = cells.left + std::max(0, (cells.width - cellWidth(shown)) / 2);
    canvas.put(cells.top, column, shown, style, cells.right() - column);
}

void WindowPainter::picture(LPane& pane, const CellRect& cells)
{
    std::vector<std::wstring> lines = pictureCells(PanePixels::of(pane), cells.height, cells.width);
    for (std::size_t line = 0; line < lines.size(); ++line)
        canvas.put(cells.top + int(line), cells.left, lines[line], Canvas::plain, cells.width);
}

void WindowPainter::noteAboveButtons(LWindow& window, const CellRect& box, const std::wstring& note)
{
    // Starts at the box's last row and rises to the top of the highest shown push button, so the
    // note ends just above the buttons.
    int buttonsTop = box.bottom() - 1;
    for (LPushButton* push : shownPanesOf<LPushButton>(window)) {
        Rect frame;
        push->CalcLocalFrameRect(frame);
        buttonsTop = std::min(buttonsTop, geometry.paneCells(box, frame).top);
    }
    CellRect area = inside(box);
    // At most two lines, blanked across the inside width first so that pane text beneath them does
    // not mix with the note.
    std::vector<std::wstring> lines = fit(note, area.width, 2);
    int top = buttonsTop - int(lines.size());
    canvas.blank({top, area.left, int(lines.size()), area.width});
    for (std::size_t line = 0; line < lines.size(); ++line)
        canvas.put(top + int(line), area.left, lines[line], Canvas::bold, area.width);
}

} // namespace textui
