#pragma once
// The real window of a framework window: the application menu on top, then
// one widget per pane, laid out at the panes' frames and brought up to date
// with the panes on `follow`. A window without a title of its own carries
// the title of the program's titled window (the wizard's caption).

#include <QWidget>

#include <map>
#include <set>
#include <string>

#include <QPointer>

#include "ui/qt/PaneWidgets.h"

class LMultiPanelView;
class LWindow;

namespace qtui {

class ApplicationMenu;

class WindowView : public QWidget {
public:
    WindowView(LWindow& window, PostInput post);

    LWindow& frameworkWindow() const { return window; }
    // The widget that shows the pane, or null when it has none (yet).
    QWidget* widgetOf(const LPane* pane) const;
    // The pane a widget of this window shows, or null.
    LPane* paneOf(const QWidget* widget) const;
    // The widget below the menu bar that holds the panes' widgets, at the
    // window's own coordinates.
    QWidget& content() const { return *panes; }
    ApplicationMenu& menu() const { return *menuBar; }
    // Hands input to the framework as the window's own.
    void postInput(const InputEvent& input) const { post(input); }

    // Brings every widget up to its pane. Returns what the window now shows
    // ("window128-page3") when that changed since the last call (the first
    // call after the window was shown included), else an empty text.
    std::string follow();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void followTree(LPane& pane, QWidget* parent, std::set<LPane*>& seen, QString& lastCaption);
    std::string shownPages();

    LWindow& window;
    PostInput post;
    ApplicationMenu* menuBar;
    QWidget* panes;
    std::map<LPane*, QPointer<QWidget>> widgets;
    std::string lastShown;
};

// The title a window without one of its own carries: the title of the first
// titled window of the program, else the program's name.
QString programCaption();

} // namespace qtui
