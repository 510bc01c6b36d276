#pragma once
// The Qt widget that shows one pane, and how it follows the pane. The pane
// object holds all state (text, value, default mark, enabled, shown, frame);
// a widget only shows it. Clicks are handed to `post` as the framework's
// click input; the widget never changes its own state on a click.

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <optional>

#include "ui/Events.h"
#include "ui/qt/TextFit.h"

class LPane;

namespace qtui {

using PostInput = std::function<void(const InputEvent&)>;

// A widget that shows what the pane draws itself (DrawSelf); for views it
// is also the parent of the subpanes' widgets.
class PaneCanvas : public QWidget {
public:
    PaneCanvas(LPane& pane, bool drawsItself, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LPane& pane;
    bool drawsItself;
};

// A push button that draws the default mark as a ring around itself. Its
// label is cut with an ellipsis when the button is narrower than the label.
class MarkedPushButton : public QPushButton {
public:
    explicit MarkedPushButton(QWidget* parent);
    void setMarked(bool marked);
    bool isMarked() const { return marked; }

    void setLabel(const QString& text);
    const QString& label() const { return fullLabel; }
    const TextFit& fit() const { return fitted; }
    // The size that shows the whole label.
    QSize fullSizeHint() const;
    // Shows as much of the label as the present width holds.
    void fitLabel();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool marked = false;
    QString fullLabel;
    TextFit fitted;
};

// A progress bar with the name of the item being worked on beneath it.
class ProgressWidget : public QWidget {
public:
    explicit ProgressWidget(QWidget* parent);
    QProgressBar& bar() const { return *progress; }
    QLabel& item() const { return *itemName; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QProgressBar* progress;
    QLabel* itemName;
};

// A new widget for the pane inside parent.
QWidget* makePaneWidget(LPane& pane, QWidget* parent, const PostInput& post);
// Brings the widget up to the pane's present state.
void followPane(LPane& pane, QWidget& widget);
// How the pane's text fits the widget that shows it (a static text, a push
// button, a radio button), as last followed; nothing for other widgets.
std::optional<TextFit> textFitOf(const QWidget& widget);

} // namespace qtui
