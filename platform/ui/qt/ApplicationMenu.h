#pragma once
// The application menu of a window's menu bar, as the Mac shows it for
// every window of a program: About… (command 1) and Quit (command 3,
// Ctrl+Q). The items are the framework's commands: a chosen item is posted
// as that command to the window's commander chain, and each item is enabled
// as that chain's FindCommandStatus says when the menu opens.

#include <QMenuBar>

#include "ui/qt/PaneWidgets.h"

class LWindow;
class QKeyEvent;

namespace qtui {

class ApplicationMenu : public QMenuBar {
public:
    ApplicationMenu(LWindow& window, PostInput post, QWidget* parent);

    // Posts the command of the item whose shortcut the key is; false when
    // no item has it.
    bool takeShortcut(const QKeyEvent& key);

private:
    void addCommand(QMenu& menu, const QString& text, CommandT command, const QKeySequence& shortcut = {});
    void updateStatus();

    LWindow& window;
    PostInput post;
    QMenu* menu = nullptr;
};

// The name of the program, from its executable: the application menu's title.
QString applicationName();

} // namespace qtui
