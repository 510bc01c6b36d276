#include "ui/qt/WindowView.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include "ui/LCaption.h"
#include "ui/LMultiPanelView.h"
#include "ui/LProgressBar.h"
#include "ui/LTextEditView.h"
#include "ui/LWindow.h"
#include "ui/qt/ApplicationMenu.h"
#include "ui/qt/ButtonRows.h"
#include "ui/qt/MacText.h"

namespace qtui {

namespace {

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

} // namespace

QString programCaption()
{
    for (LWindow* window : LWindow::OpenWindows()) {
        if (!window->DescriptorText().empty())
            return fromMacText(window->DescriptorText());
    }
    return applicationName();
}

WindowView::WindowView(LWindow& window, PostInput post)
    : QWidget(nullptr, window.HasCloseBox() ? Qt::Window : Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      window(window), post(std::move(post)), menuBar(new ApplicationMenu(window, this->post, this)),
      panes(new QWidget(this))
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    SDimension16 size = window.GetFrameSize();
    int menuHeight = menuBar->sizeHint().height();
    menuBar->setGeometry(0, 0, size.width, menuHeight);
    panes->setGeometry(0, menuHeight, size.width, size.height);
    setFixedSize(size.width, size.height + menuHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

QWidget* WindowView::widgetOf(const LPane* pane) const
{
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
    std::set<LPane*> seen;
    QString lastCaption;
    for (LPane* pane : window.GetSubPanes())
        followTree(*pane, panes, seen, lastCaption);
    for (auto entry = widgets.begin(); entry != widgets.end();) {
        if (seen.count(entry->first)) {
            ++entry;
            continue;
        }
        delete entry->second.data(); // a pane that has left the window
        entry = widgets.erase(entry);
    }
    fitButtonRows(*panes);
    std::string shown = shownPages();
    if (shown == lastShown)
        return {};
    lastShown = shown;
    return shown;
}

void WindowView::followTree(LPane& pane, QWidget* parent, std::set<LPane*>& seen, QString& lastCaption)
{
    seen.insert(&pane);
    QPointer<QWidget>& widget = widgets[&pane];
    if (!widget)
        widget = makePaneWidget(pane, parent, post);
    followPane(pane, *widget);
    // A text view or a progress bar is named for screen readers by the
    // static text that comes before it on its page, as a label would be.
    if (dynamic_cast<LCaption*>(&pane))
        lastCaption = fromMacText(pane.DescriptorText());
    else if (dynamic_cast<LTextEditView*>(&pane) || dynamic_cast<LProgressBar*>(&pane))
        widget->setAccessibleName(lastCaption);
    auto* view = dynamic_cast<LView*>(&pane);
    if (!view || dynamic_cast<LTextEditView*>(&pane))
        return;
    QString captionInside;
    for (LPane* sub : view->GetSubPanes())
        followTree(*sub, widget, seen, captionInside);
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
