/*
 * Acts on a window view's keys through the framework rather than through the widgets. With no
 * Ctrl, Alt or Meta held, Space clicks the focused push button, and the arrows step through one
 * radio group. Any key that is not used by then goes on to scroll the first visible text view.
 * Every change is made by click, which posts the framework's click input for the widget's pane, so
 * nothing here toggles a widget itself.
 */
#include "ui/qt/ControlKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>
#include <vector>

#include "ui/LRadioButton.h"
#include "ui/qt/PaneWidgets.h"
#include "ui/qt/WindowView.h"

namespace qtui {

namespace {

// A control counts only when it is visible within the view and enabled.
bool isShown(const QWidget& widget, const WindowView& view)
{
    return widget.isVisibleTo(&view) && widget.isEnabled();
}

void click(WindowView& view, QWidget& widget)
{
    // A widget with no pane of its own is never clicked.
    if (LPane* pane = view.paneOf(&widget))
        view.postInput(InputEvent::click(pane->GetPaneID(), &view.frameworkWindow()));
}

SInt32 groupOf(WindowView& view, QWidget* radio)
{
    // Widgets whose pane is not an LRadioButton all share group -1.
    auto* pane = dynamic_cast<LRadioButton*>(view.paneOf(radio));
    return pane ? pane->GetGroup() : -1;
}

// The shown radio buttons of the group whose button is on (else of the
// first shown), top to bottom.
std::vector<PaneRadioButton*> shownGroup(WindowView& view)
{
    std::vector<PaneRadioButton*> shown;
    for (PaneRadioButton* radio : descendantsOf<PaneRadioButton>(view.content())) {
        if (isShown(*radio, view))
            shown.push_back(radio);
    }
    if (shown.empty())
        return shown;
    auto on = std::find_if(shown.begin(), shown.end(), [](PaneRadioButton* radio) { return radio->isChecked(); });
    // The group is taken from the checked button, or from the first shown button when none is
    // checked.
    SInt32 group = groupOf(view, on == shown.end() ? shown.front() : *on);
    std::erase_if(shown, [&](PaneRadioButton* radio) { return groupOf(view, radio) != group; });
    // Orders by position in view coordinates: a button at y 20 comes before one at y 40, and at
    // equal y the smaller x comes first.
    std::sort(shown.begin(), shown.end(), [&view](QWidget* a, QWidget* b) {
        QPoint at = a->mapTo(&view, QPoint(0, 0));
        QPoint other = b->mapTo(&view, QPoint(0, 0));
        return at.y() != other.y() ? at.y() < other.y() : at.x() < other.x();
    });
    return shown;
}

// Turns on the radio button after (or before) the one that is on, if there
// is one; false when the window shows no radio button.
bool choose(WindowView& view, bool forward)
{
    std::vector<PaneRadioButton*> group = shownGroup(view);
    if (group.empty())
        return false;
    auto on = std::find_if(group.begin(), group.end(), [](PaneRadioButton* radio) { return radio->isChecked(); });
    PaneRadioButton* next = nullptr;
    // With none on, Down or Right turns on the first button and Up or Left the last; at either end
    // nothing is clicked.
    if (on == group.end())
        next = forward ? group.front() : group.back();
    else if (forward && std::next(on) != group.end())
        next = *std::next(on);
    else if (!forward && on != group.begin())
        next = *std::prev(on);
    if (next)
        click(view, *next);
    // True even when no button was clicked, so an arrow key at the end of a group does not fall
    // through to scrolling.
    return true;
}

QPlainTextEdit* shownTextView(WindowView& view)
{
    // The search covers all descendants, and the first visible text view in child order wins.
    for (QPlainTextEdit* text : view.content().findChildren<QPlainTextEdit*>()) {
        if (text->isVisibleTo(&view))
            return text;
    }
    return nullptr;
}

void scroll(QPlainTextEdit& text, int key)
{
    QScrollBar& bar = *text.verticalScrollBar();
    switch (key) {
    case Qt::Key_Up: bar.triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Down: bar.triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case Qt::Key_PageUp: bar.triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case Qt::Key_PageDown: bar.triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case Qt::Key_Home: bar.triggerAction(QAbstractSlider::SliderToMinimum); break;
    case Qt::Key_End: bar.triggerAction(QAbstractSlider::SliderToMaximum); break;
    default: break;
    }
}

} // namespace

void actOnControlKey(WindowView& view, const QKeyEvent& key)
{
    // Keys with Ctrl, Alt or Meta are left alone here; Shift does not stop them.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return;
    int code = key.key();
    if (code == Qt::Key_Space) {
        auto* focused = dynamic_cast<MarkedPushButton*>(QApplication::focusWidget());
        // An auto-repeated Space is ignored, so holding it clicks once, and only a button inside
        // this view is clicked.
        if (!key.isAutoRepeat() && focused && view.isAncestorOf(focused) && isShown(*focused, view))
            click(view, *focused);
        return;
    }
    bool back = code == Qt::Key_Up || code == Qt::Key_Left;
    bool forward = code == Qt::Key_Down || code == Qt::Key_Right;
    // The arrows scroll the text view only when the window shows no radio button; the other keys
    // go straight to scrolling.
    if ((back || forward) && choose(view, forward))
        return;
    if (QPlainTextEdit* text = shownTextView(view))
        scroll(*text, code);
}

} // namespace qtui
