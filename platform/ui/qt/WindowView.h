#pragma once
// The real window of a framework window: the application menu on top, then
// one widget per pane, laid out at the panes' frames and brought up to date
// with the panes on `follow`. A window without a title of its own (the
// About box) belongs to the program's titled window: it stands over it as
// its dialog, carries its title and has no menu bar of its own.
//
// One marker: the keyboard focus is on the default button (the button that
// Return presses), wherever the framework moves the default mark; without
// an enabled default button it is on a progress bar, else on the window.
// Screen readers hear, with each button, the texts the window shows.

#include <QWidget>

#include <map>
#include <set>
#include <string>

#include <QPointer>

#include "ui/qt/PaneWidgets.h"

class LMultiPanelView;
class LWindow;
class QLabel;

namespace qtui {

class ApplicationMenu;

class WindowView : public QWidget {
public:
    WindowView(LWindow& window, PostInput post, WindowView* owner = nullptr);
    ~WindowView() override;

    LWindow& frameworkWindow() const { return window; }
    // The widget that shows the pane, or null when it has none (yet).
    QWidget* widgetOf(const LPane* pane) const;
    // The pane a widget of this window shows, or null.
    LPane* paneOf(const QWidget* widget) const;
    // The widget below the menu bar that holds the panes' widgets, at the
    // window's own coordinates.
    QWidget& content() const { return *panes; }
    // The application menu of the window, or of the window it belongs to;
    // null when there is none.
    ApplicationMenu* menu() const;
    // Hands input to the framework as the window's own.
    void postInput(const InputEvent& input) const { post(input); }

    // Brings every widget up to its pane. Returns what the window now shows
    // ("window128-page3") when that changed since the last call (the first
    // call after the window was shown included), else an empty text.
    std::string follow();
    // Gives the keyboard focus to the default button (see above).
    void placeFocus();

    // A line in the window beside its buttons, announced by screen readers
    // (the work cannot be stopped); an empty text removes it.
    void showNote(const QString& text);
    QString noteText() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct ShownText {
        QWidget* widget;
        QString text;
    };

    void followTree(LPane& pane, QWidget* parent, std::set<LPane*>& seen, QString& lastCaption);
    std::string shownPages();
    QWidget* focusTarget() const;
    void describeButtons();

    LWindow& window;
    PostInput post;
    QPointer<WindowView> owner;
    ApplicationMenu* menuBar = nullptr;
    QWidget* panes;
    QLabel* note;
    std::map<LPane*, QPointer<QWidget>> widgets;
    std::vector<ShownText> texts; // the captions, in the order of the panes
    std::string lastShown;
    std::string choiceShown;      // the label of the radio button on, and what a screen reader hears of it
    QString choiceDescription;
};

// The title a window without one of its own carries: the title of the
// program's window, else the program's name.
QString programCaption();

} // namespace qtui
