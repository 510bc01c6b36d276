#include "ui/qt/ControlKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>
#include <vector>

#include "ui/LPane.h"
#include "ui/qt/PaneWidgets.h"
#include "ui/qt/WindowView.h"

namespace qtui {

namespace {

bool takesFocus(const QWidget& widget)
{
    return widget.isVisible() && widget.isEnabled() && (widget.focusPolicy() & Qt::TabFocus);
}

// The controls of the window that take the focus, in the order of the panes.
std::vector<QWidget*> focusChain(WindowView& view)
{
    std::vector<QWidget*> chain;
    for (QWidget* widget = view.content().nextInFocusChain(); widget && widget != &view.content();
         widget = widget->nextInFocusChain()) {
        if (view.content().isAncestorOf(widget) && takesFocus(*widget))
            chain.push_back(widget);
    }
    return chain;
}

void moveFocus(WindowView& view, bool forward)
{
    std::vector<QWidget*> chain = focusChain(view);
    if (chain.empty())
        return;
    auto at = std::find(chain.begin(), chain.end(), QApplication::focusWidget());
    QWidget* next = nullptr;
    if (at == chain.end())
        next = forward ? chain.front() : chain.back();
    else if (forward)
        next = std::next(at) == chain.end() ? chain.front() : *std::next(at);
    else
        next = at == chain.begin() ? chain.back() : *std::prev(at);
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void click(WindowView& view, QWidget& widget)
{
    if (LPane* pane = view.paneOf(&widget))
        view.postInput(InputEvent::click(pane->GetPaneID(), &view.frameworkWindow()));
}

// The radio buttons beside the focused one (same parent, shown), top to bottom.
void moveInGroup(WindowView& view, QRadioButton& focused, bool forward)
{
    std::vector<QRadioButton*> group;
    for (QRadioButton* radio : focused.parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
        if (takesFocus(*radio))
            group.push_back(radio);
    }
    std::sort(group.begin(), group.end(),
              [](QWidget* a, QWidget* b) { return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x(); });
    auto at = std::find(group.begin(), group.end(), &focused);
    if (at == group.end() || group.size() < 2)
        return;
    QRadioButton* next = forward ? (std::next(at) == group.end() ? group.front() : *std::next(at))
                                 : (at == group.begin() ? group.back() : *std::prev(at));
    next->setFocus(Qt::OtherFocusReason);
    click(view, *next);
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
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return;
    QWidget* focused = QApplication::focusWidget();
    if (focused && !view.content().isAncestorOf(focused))
        focused = nullptr;
    int code = key.key();
    if (code == Qt::Key_Tab || code == Qt::Key_Backtab) {
        moveFocus(view, code == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier));
        return;
    }
    if (!focused)
        return;
    if (code == Qt::Key_Space && !key.isAutoRepeat()) {
        if (dynamic_cast<MarkedPushButton*>(focused) || qobject_cast<QRadioButton*>(focused))
            click(view, *focused);
        return;
    }
    if (auto* radio = qobject_cast<QRadioButton*>(focused)) {
        if (code == Qt::Key_Down || code == Qt::Key_Right || code == Qt::Key_Up || code == Qt::Key_Left)
            moveInGroup(view, *radio, code == Qt::Key_Down || code == Qt::Key_Right);
        return;
    }
    if (auto* text = qobject_cast<QPlainTextEdit*>(focused))
        scroll(*text, code);
}

} // namespace qtui
