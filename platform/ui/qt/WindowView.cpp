/*
 * Mirrors one framework window in a Qt widget. follow() rereads the window's title, enabled state
 * and pane tree, makes a widget for each new pane, deletes the widgets of panes that have left,
 * then fits the button rows, refreshes the buttons' accessible descriptions and places the focus.
 * The widgets map pairs each pane with its widget and is the only link between them; texts is
 * rebuilt on every follow. Input leaves only through the post callback: the close box as a Close
 * command, and a click on the window's own area as a click on the window. follow() returns the
 * page name only when it has changed.
 */
#include "ui/qt/WindowView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>

#include "core/PlatformTexts.h"
#include "ui/LCaption.h"
#include "ui/LMultiPanelView.h"
#include "ui/LProgressBar.h"
#include "ui/LPushButton.h"
#include "ui/LTextEditView.h"
#include "ui/LWindow.h"
#include "ui/qt/Accessibility.h"
#include "ui/qt/ApplicationMenu.h"
#include "ui/qt/ButtonRows.h"
#include "ui/qt/MacText.h"

namespace qtui {

namespace {

constexpr int noteMargin = 12;

// Depth-first in pane order, each visible multi-panel view adds its current index: window 128 on
// page 2 gives "window128-page2". Hidden subtrees add nothing.
void collectPages(LPane& pane, std::string& shown)
{
    if (auto* pages = dynamic_cast<LMultiPanelView*>(&pane))
        shown += "-page" + std::to_string(pages->GetCurrentIndex());
    if (auto* view = dynamic_cast<LView*>(&pane)) {
        for (LPane* sub : view->GetSubPanes()) {
            if (sub->IsVisible())
                collectPages(*sub, shown);
        }
    }
}

Qt::WindowFlags flagsOf(const LWindow& window, bool owned)
{
    Qt::WindowFlags kind = owned ? Qt::Dialog : Qt::Window;
    // A window without a close box keeps its title bar but gets no close button.
    return window.HasCloseBox() ? kind : kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
}

bool isShown(const QWidget* widget, const QWidget& window)
{
    return widget && widget->isVisibleTo(&window) && widget->isEnabled();
}

// The place of a note: beside the lowest row of buttons, on its left.
QRect notePlace(QWidget& content)
{
    QRect row;
    // The lowest row is the one with the greatest top; buttons with that same top are joined into
    // one rectangle.
    for (MarkedPushButton* button : descendantsOf<MarkedPushButton>(content)) {
        if (!button->isVisibleTo(&content))
            continue;
        QRect at(button->mapTo(&content, QPoint(0, 0)), button->size());
        if (row.isNull() || at.top() > row.top())
            row = at;
        else if (at.top() == row.top())
            row = row.united(at);
    }
    if (row.isNull())
        return QRect(noteMargin, content.height() - 52, content.width() - 2 * noteMargin, 48);
    // The note spans the row's height plus 14 above and below, clipped to the content, and runs
    // from the left margin to 12 short of the row: a row starting at 300 gives a width of 276.
    int top = std::max(0, row.top() - 14);
    int bottom = std::min(content.height(), row.bottom() + 14);
    return QRect(noteMargin, top, std::max(0, row.left() - 2 * noteMargin), bottom - top);
}

} // namespace

QString programCaption()
{
    std::string caption = platform::PlatformTexts::programCaption();
    return caption.empty() ? applicationName() : fromMacText(caption);
}

WindowView::WindowView(LWindow& window, PostInput post, WindowView* owner)
    : QWidget(owner, flagsOf(window, owner != nullptr)), window(window), post(std::move(post)), owner(owner),
      panes(new QWidget(this)), note(new QLabel(this))
{
    // The view is destroyed by whoever holds it, never by a close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAccessibleRole(*this, owner ? QAccessible::Dialog : QAccessible::Window);
    SDimension16 size = window.GetFrameSize();
    int menuHeight = 0;
    if (!owner) {
        // Only a top-level window gets a menu bar; an owned window uses its owner's through
        // menu().
        menuBar = new ApplicationMenu(window, this->post, this);
        menuHeight = menuBar->sizeHint().height();
        menuBar->setGeometry(0, 0, size.width, menuHeight);
    }
    panes->setGeometry(0, menuHeight, size.width, size.height);
    setFixedSize(size.width, size.height + menuHeight);
    // Placed in panes, so notePlace's coordinates, taken in panes, apply to it directly.
    note->setParent(panes);
    note->setWordWrap(true);
    note->setTextFormat(Qt::PlainText);
    note->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    note->hide();
    setAccessibleRole(*note, QAccessible::Notification);
    // An owned window is centred on its owner; any other is centred on the primary screen's
    // available area.
    QRect area = owner ? owner->geometry() : QRect();
    if (QScreen* screen = QGuiApplication::primaryScreen(); screen && area.isNull())
        area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

WindowView::~WindowView()
{
    // A window that belongs to this one is the backend's to destroy, not Qt's.
    const QObjectList children = this->children();
    for (QObject* child : children) {
        if (auto* owned = dynamic_cast<WindowView*>(child))
            owned->setParent(nullptr);
    }
}

ApplicationMenu* WindowView::menu() const
{
    if (menuBar)
        return menuBar;
    return owner ? owner->menu() : nullptr;
}

QWidget* WindowView::widgetOf(const LPane* pane) const
{
    // The map is keyed by non-const panes; the cast is used only for the lookup.
    auto found = widgets.find(const_cast<LPane*>(pane));
    return found == widgets.end() ? nullptr : found->second.data();
}

LPane* WindowView::paneOf(const QWidget* widget) const
{
    for (const auto& [pane, shown] : widgets) {
        if (shown == widget)
            return pane;
    }
    return nullptr;
}

std::string WindowView::follow()
{
    QString title = window.DescriptorText().empty() ? programCaption() : fromMacText(window.DescriptorText());
    setWindowTitle(title);
    setAccessibleName(title);
    setEnabled(window.IsEnabled());
    // seen collects every pane reached in this pass. lastCaption starts empty, so a text view
    // before any caption gets an empty name.
    std::set<LPane*> seen;
    QString lastCaption;
    texts.clear();
    for (LPane* pane : window.GetSubPanes())
        followTree(*pane, panes, seen, lastCaption);
    for (auto entry = widgets.begin(); entry != widgets.end();) {
        if (seen.count(entry->first)) {
            ++entry;
            continue;
        }
        // A child of a deleted widget is gone with it, and its QPointer reads null, so deleting
        // that entry later does nothing.
        delete entry->second.data(); // a pane that has left the window
        entry = widgets.erase(entry);
    }
    fitButtonRows(*panes);
    describeButtons();
    placeFocus();
    std::string shown = shownPages();
    // An unchanged page name returns empty, so a repeated follow takes no new screenshot.
    if (shown == lastShown)
        return {};
    lastShown = shown;
    return shown;
}

void WindowView::followTree(LPane& pane, QWidget* parent, std::set<LPane*>& seen, QString& lastCaption)
{
    seen.insert(&pane);
    QPointer<QWidget>& widget = widgets[&pane];
    // A null QPointer also covers a widget that Qt has already deleted; either way a new one is
    // made.
    if (!widget)
        widget = makePaneWidget(pane, parent, post);
    followPane(pane, *widget);
    // A text view or a progress bar is named for screen readers by the
    // static text that comes before it on its page, as a label would be.
    if (dynamic_cast<LCaption*>(&pane)) {
        lastCaption = fromMacText(pane.DescriptorText());
        texts.push_back({widget, lastCaption});
    } else if (dynamic_cast<LTextEditView*>(&pane)) {
        widget->setAccessibleName(lastCaption);
    } else if (dynamic_cast<LProgressBar*>(&pane)) {
        static_cast<ProgressWidget&>(*widget).bar().setAccessibleName(lastCaption);
    }
    auto* view = dynamic_cast<LView*>(&pane);
    // A text view's widget stands for all of it, so its subpanes are not followed.
    if (!view || dynamic_cast<LTextEditView*>(&pane))
        return;
    // Each container starts its own caption, so a caption inside it never names a view that comes
    // after the container.
    QString captionInside;
    for (LPane* sub : view->GetSubPanes())
        followTree(*sub, widget, seen, captionInside);
}

void WindowView::describeButtons()
{
    QStringList shownTexts;
    for (const ShownText& text : texts) {
        // Only captions visible in the window and not empty go into the description.
        if (text.widget->isVisibleTo(this) && !text.text.isEmpty())
            shownTexts << text.text;
    }
    // A choice made with the arrow keys is heard with the buttons that keep
    // the focus meanwhile.
    std::string choice;
    // Of the checked radio buttons that are shown and enabled, the last one found gives the
    // choice.
    for (PaneRadioButton* radio : descendantsOf<PaneRadioButton>(*panes)) {
        LPane* pane = paneOf(radio);
        if (pane && isShown(radio, *this) && radio->isChecked())
            choice = pane->DescriptorText();
    }
    // The choice's text is looked up again only when the choice changes.
    if (choice != choiceShown) {
        choiceShown = choice;
        choiceDescription =
            choice.empty() ? QString() : fromMacText(platform::PlatformTexts::text("CHOICE_KEYS", {choice}));
    }
    if (!choiceDescription.isEmpty())
        shownTexts << choiceDescription;
    QString description = shownTexts.join(' ');
    // Every push button gets the same description: the shown texts followed by the choice, joined
    // by spaces.
    for (MarkedPushButton* button : descendantsOf<MarkedPushButton>(*panes)) {
        if (button->accessibleDescription() != description)
            button->setAccessibleDescription(description);
    }
}

QWidget* WindowView::focusTarget() const
{
    // The focus goes to a shown default button first, then to the bar of a shown progress bar, and
    // otherwise to the window itself.
    for (const auto& [pane, widget] : widgets) {
        auto* button = dynamic_cast<LPushButton*>(pane);
        if (button && button->IsDefaultButton() && isShown(widget, *this))
            return widget;
    }
    for (const auto& [pane, widget] : widgets) {
        if (dynamic_cast<LProgressBar*>(pane) && isShown(widget, *this))
            return &static_cast<ProgressWidget&>(*widget).bar();
    }
    return const_cast<WindowView*>(this);
}

void WindowView::placeFocus()
{
    // The menu bar that has the keyboard keeps it until it gives it back.
    if (menuBar && menuBar->hasKeyboard())
        return;
    QWidget* target = focusTarget();
    // The focus is set again only when it is elsewhere.
    if (QApplication::focusWidget() != target)
        target->setFocus(Qt::OtherFocusReason);
}

void WindowView::showNote(const QString& text)
{
    // An empty text hides the note and clears it, so noteText reads empty.
    if (text.isEmpty()) {
        note->hide();
        note->clear();
        return;
    }
    // The note is placed anew each time, from where the buttons are now.
    note->setGeometry(notePlace(*panes));
    note->setText(text);
    note->setAccessibleName(text);
    note->raise();
    note->show();
}

QString WindowView::noteText() const
{
    return note->isVisibleTo(this) ? note->text() : QString();
}

std::string WindowView::shownPages()
{
    std::string shown = "window" + std::to_string(window.GetResourceID());
    collectPages(window, shown);
    return shown;
}

void WindowView::closeEvent(QCloseEvent* event)
{
    // The close box asks; the framework decides whether the window closes.
    event->ignore();
    if (window.HasCloseBox()) {
        InputEvent close = InputEvent::menuCommand(cmd_Close);
        close.window = &window;
        post(close);
    }
}

void WindowView::mouseReleaseEvent(QMouseEvent* event)
{
    // A click on the window itself or on a pane that takes no clicks (a
    // static text): the framework's click on the window.
    if (event->button() == Qt::LeftButton && panes->geometry().contains(event->position().toPoint()))
        post(InputEvent::click(window.GetPaneID(), &window));
    QWidget::mouseReleaseEvent(event);
}

} // namespace qtui
