#pragma once
// The application menu of a window's menu bar, as the Mac shows it for
// every window of a program: About… (command 1) and Quit (command 3,
// Ctrl+Q), titled and labelled in the program's language (MENU_TITLE,
// MENU_ABOUT, MENU_QUIT). The items are the framework's commands: a chosen
// item is posted as that command to the window's commander chain, and each
// item is enabled as that chain's FindCommandStatus says when the menu
// opens. From the keyboard the menu opens with F10, with Alt pressed and
// let go alone, and with Alt and the underlined letter of its title; in the
// open menu the arrows, Return and the items' underlined letters choose.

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
    // Opens the menu for a key that opens it (F10, Alt with the title's
    // letter, Alt let go alone); false for any other key.
    bool takeOpeningKey(const QKeyEvent& key);
    // Whether the menu bar or its menu has the keyboard: its keys are its own.
    bool hasKeyboard() const;
    QMenu& applicationMenu() const { return *menu; }

private:
    void addCommand(QMenu& menu, const QString& text, CommandT command, const QKeySequence& shortcut = {});
    void updateStatus();
    void open();
    void giveKeyboardBack();

    LWindow& window;
    PostInput post;
    QMenu* menu = nullptr;
    bool altAlone = false; // Alt is down and no other key came since
};

// The name of the program, from its executable: the application menu's title.
QString applicationName();

// The text with the letter that chooses it marked: its own "&" when it has
// one, else its first letter or digit.
QString withMnemonic(const QString& text);

} // namespace qtui
