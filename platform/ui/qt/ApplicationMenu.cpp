#include "ui/qt/ApplicationMenu.h"

#include <QAction>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>

#include "process/Processes.h"
#include "ui/LWindow.h"

namespace qtui {

QString applicationName()
{
    QString name = QFileInfo(QString::fromStdString(platform::currentExecutablePath())).fileName();
    return name.isEmpty() ? QStringLiteral("Installer") : name;
}

ApplicationMenu::ApplicationMenu(LWindow& window, PostInput post, QWidget* parent)
    : QMenuBar(parent), window(window), post(std::move(post))
{
    setNativeMenuBar(false);
    menu = addMenu(applicationName());
    addCommand(*menu, QStringLiteral("About…"), cmd_About);
    menu->addSeparator();
    addCommand(*menu, QStringLiteral("Quit"), cmd_Quit, QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(menu, &QMenu::aboutToShow, this, [this] { updateStatus(); });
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
        if (action->property("shortcutKeys").value<QKeySequence>() == pressed) {
            updateStatus();
            if (action->isEnabled())
                action->trigger();
            return true;
        }
    }
    return false;
}

} // namespace qtui
