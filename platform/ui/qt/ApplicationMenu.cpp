/*
 * Provides a non-native menu bar with one application menu holding About and Quit, whose actions
 * post menu-command input events for the window. Each action keeps its command number in its data
 * and its shortcut in a property. An action is enabled only while the window is open and allows
 * that command, checked just before the menu shows or a shortcut fires. The caller routes keys
 * here: takeShortcut turns Ctrl keys into commands, and takeOpeningKey opens the menu on F10, on a
 * lone Alt press and release, or on Alt with the title's mnemonic.
 */
#include "ui/qt/ApplicationMenu.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include "core/PlatformTexts.h"
#include "process/Processes.h"
#include "ui/LWindow.h"
#include "ui/qt/MacText.h"

namespace qtui {

namespace {

QString platformText(const char* key, const std::vector<std::string>& values = {})
{
    return fromMacText(platform::PlatformTexts::text(key, values));
}

} // namespace

QString applicationName()
{
    QString name = QFileInfo(QString::fromStdString(platform::currentExecutablePath())).fileName();
    // An empty file name falls back to a fixed name.
    return name.isEmpty() ? QStringLiteral("Installer") : name;
}

QString withMnemonic(const QString& text)
{
    // Text that already has a mnemonic marker is kept; otherwise the first letter or digit gets
    // one, so "  Quit" becomes "  &Quit".
    if (text.contains('&'))
        return text;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at].isLetterOrNumber())
            return text.left(at) + '&' + text.mid(at);
    }
    return text;
}

ApplicationMenu::ApplicationMenu(LWindow& window, PostInput post, QWidget* parent)
    : QMenuBar(parent), window(window), post(std::move(post))
{
    setNativeMenuBar(false);
    // Ampersands in the program name are doubled so they show literally rather than marking a
    // mnemonic.
    QString name = applicationName().replace('&', "&&");
    menu = addMenu(withMnemonic(platformText("MENU_TITLE", {name.toStdString()})));
    addCommand(*menu, withMnemonic(platformText("MENU_ABOUT")), cmd_About);
    menu->addSeparator();
    addCommand(*menu, withMnemonic(platformText("MENU_QUIT")), cmd_Quit, QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(menu, &QMenu::aboutToShow, this, [this] { updateStatus(); });
    // The check is deferred to the next turn of the event loop, after the toolkit has finished
    // closing the menu.
    connect(menu, &QMenu::aboutToHide, this, [this] { QTimer::singleShot(0, this, [this] { giveKeyboardBack(); }); });
}

void ApplicationMenu::giveKeyboardBack()
{
    // Escape in the open menu leaves the toolkit's menu bar holding the
    // keyboard, its title marked, while the focus is heard back on the
    // window's button: a second marker. The menu bar lets go at once.
    if (!menu->isVisible() && QApplication::focusWidget() == this) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // A synthetic Escape sent to the menu bar makes it release the keyboard.
        QApplication::sendEvent(this, &escape);
    }
}

void ApplicationMenu::addCommand(QMenu& into, const QString& text, CommandT command, const QKeySequence& shortcut)
{
    // The shortcut is shown only: keys of the window are the framework's, and
    // takeShortcut turns the key into the command.
    QString shown = shortcut.isEmpty() ? text : text + '\t' + shortcut.toString(QKeySequence::NativeText);
    QAction* action = into.addAction(shown);
    action->setData(QVariant::fromValue(int(command)));
    action->setProperty("shortcutKeys", shortcut);
    connect(action, &QAction::triggered, this, [this, command] {
        InputEvent input = InputEvent::menuCommand(command);
        input.window = &window;
        post(input);
    });
}

void ApplicationMenu::updateStatus()
{
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            action->setEnabled(window.IsOpen() && window.IsCommandEnabled(action->data().toInt()));
    }
}

bool ApplicationMenu::takeShortcut(const QKeyEvent& key)
{
    if (!(key.modifiers() & Qt::ControlModifier) || key.isAutoRepeat())
        return false;
    QKeySequence pressed(key.keyCombination());
    for (QAction* action : menu->actions()) {
        // A match is consumed even when the command is disabled, so the key does not reach the
        // window.
        if (action->property("shortcutKeys").value<QKeySequence>() == pressed) {
            updateStatus();
            if (action->isEnabled())
                action->trigger();
            return true;
        }
    }
    return false;
}

bool ApplicationMenu::takeOpeningKey(const QKeyEvent& key)
{
    bool alt = key.key() == Qt::Key_Alt;
    if (key.type() == QEvent::KeyRelease) {
        // Alt opens the menu on release only if no other key was pressed in between, because every
        // non-repeat press resets altAlone.
        bool opens = alt && altAlone;
        if (alt)
            altAlone = false;
        if (opens)
            open();
        return opens;
    }
    if (key.isAutoRepeat())
        return false;
    altAlone = alt;
    bool f10 = key.key() == Qt::Key_F10 && key.modifiers() == Qt::NoModifier;
    bool mnemonic = !alt && key.modifiers() == Qt::AltModifier &&
                    QKeySequence::mnemonic(menu->title()) ==
                        QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(key.key())));
    if (f10 || mnemonic)
        open();
    return f10 || mnemonic;
}

bool ApplicationMenu::hasKeyboard() const
{
    return menu->isVisible() || QApplication::focusWidget() == this;
}

void ApplicationMenu::open()
{
    // As a click on the title would, with the first item chosen.
    setActiveAction(menu->menuAction());
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator() && action->isEnabled()) {
            menu->setActiveAction(action);
            return;
        }
    }
}

} // namespace qtui
