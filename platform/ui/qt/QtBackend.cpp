#include "ui/qt/QtBackend.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "core/Environment.h"
#include "ui/HeadlessBackend.h"
#include "ui/LApplication.h"
#include "ui/LProgressBar.h"
#include "ui/LThread.h"
#include "ui/LWindow.h"
#include "ui/qt/AlertDialog.h"
#include "ui/qt/ApplicationMenu.h"
#include "ui/qt/ControlKeys.h"
#include "ui/qt/KeyTranslation.h"
#include "ui/qt/QtApplication.h"
#include "ui/qt/WindowView.h"

namespace qtui {

namespace {

constexpr SInt16 noteAlertID = 130;
constexpr std::chrono::milliseconds scriptPace(1200);

int millisecondsUntil(std::chrono::steady_clock::time_point moment)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(moment - std::chrono::steady_clock::now());
    return int(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

} // namespace

QtBackend::QtBackend()
{
    ensureApplication();
    qApp->installEventFilter(this);
}

QtBackend::~QtBackend()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void QtBackend::Register()
{
    ToolboxBackend::RegisterFactory("qt", []() -> std::unique_ptr<ToolboxBackend> {
        // Without a display and without a platform chosen for Qt (such as
        // offscreen), Qt would end the process.
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
            std::fprintf(stderr, "No display for real windows; running headless\n");
            return std::make_unique<HeadlessBackend>();
        }
        return std::make_unique<QtBackend>();
    });
}

WindowView* QtBackend::viewOf(const LWindow& window) const
{
    auto found = views.find(&window);
    return found == views.end() ? nullptr : found->second.get();
}

void QtBackend::WindowShown(LWindow& window)
{
    std::unique_ptr<WindowView>& view = views[&window];
    bool opened = !view;
    if (opened)
        view = std::make_unique<WindowView>(window, [this](const InputEvent& input) { post(input); });
    std::string shown = view->follow();
    view->show();
    // A window opens with no control focused, so that the first Tab reaches
    // its first control whenever the window system activates it: the
    // activation gives the focus back to the window itself instead of
    // choosing a control of its own.
    if (opened)
        view->setFocus(Qt::ActiveWindowFocusReason);
    if (QGuiApplication::platformName() != "offscreen") {
        view->raise();
        view->activateWindow();
    }
    if (!shown.empty())
        screenshots.take(*view, shown);
}

void QtBackend::WindowClosed(LWindow& window)
{
    views.erase(&window);
}

void QtBackend::PaneChanged(LPane& pane)
{
    // The views follow when the loop next comes round: a panel sets its
    // page, title, texts and buttons one after the other.
    windowsChanged = true;
    // A picture of a long piece of work halfway through, once per bar.
    if (auto* bar = dynamic_cast<LProgressBar*>(&pane); bar && screenshots.enabled() && bar->GetPercent() >= 50 &&
                                                       bar->GetPercent() < 100 && halfwayTaken.insert(bar).second)
        halfway = bar;
}

void QtBackend::followWindows()
{
    if (!windowsChanged)
        return;
    windowsChanged = false;
    for (auto& [window, view] : views) {
        std::string shown = view->follow();
        if (!shown.empty() && view->isVisible())
            screenshots.take(*view, shown);
        // Only while the bar is still short of its end: a short piece of work
        // may be over before the window is drawn again.
        QWidget* bar = halfway && halfway->GetWindow() == window ? view->widgetOf(halfway) : nullptr;
        if (bar && halfway->GetPercent() < 100 && bar->isVisible())
            screenshots.take(*view, "window" + std::to_string(window->GetResourceID()) + "-halfway");
    }
    halfway = nullptr;
}

void QtBackend::WaitNextEvent(LApplication& application, UInt32 ticks)
{
    followWindows();
    if (takeScriptAction(application))
        return;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ticks * 1000 / 60);
    until = std::min(until, LThread::NextWakeTime());
    // A worker that can run gets its turn at once: the loop waits at most a
    // tick, and never while there is work to do.
    waitForInput(LThread::AnyWorkerReady() ? 0 : millisecondsUntil(until));
    followWindows();
}

void QtBackend::waitForInput(int milliseconds)
{
    posted = false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Input that came meanwhile is taken at once, before any more input.
    if (milliseconds <= 0 || posted)
        return;
    QEventLoop loop;
    QTimer tick;
    tick.setSingleShot(true);
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    tick.start(milliseconds);
    waiting = &loop;
    loop.exec();
    waiting = nullptr;
}

bool QtBackend::takeScriptAction(LApplication& application)
{
    // On a screen the script goes at a pace a person can follow; offscreen
    // it goes as fast as the wizard does.
    bool offscreen = QGuiApplication::platformName() == "offscreen";
    return script.postNext(application, offscreen ? std::chrono::milliseconds(0) : scriptPace);
}

void QtBackend::NoteAlert(const std::string& text)
{
    followWindows();
    AlertDialog alert(noteAlertID, text);
    alert.show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    screenshots.take(alert, "alert" + std::to_string(noteAlertID));
    // An unattended run has nobody to answer the alert: it is dismissed at
    // once, as in the headless backend. An alert already answered while it
    // was being drawn is not asked again.
    if (script.isRunning() || !alert.isVisible())
        return;
    alert.exec();
}

void QtBackend::post(const InputEvent& input)
{
    if (LApplication* application = LApplication::GetApplication())
        application->PostInput(input);
    posted = true;
    if (waiting)
        waiting->quit();
}

bool QtBackend::isOurs(QObject* object) const
{
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && dynamic_cast<WindowView*>(widget->window());
}

WindowView& QtBackend::windowViewOf(QObject* object) const
{
    return *static_cast<WindowView*>(static_cast<QWidget*>(object)->window());
}

void QtBackend::QuitRefused()
{
    // Said beside the window, without stopping the work behind it.
    if (!refusal) {
        refusal = new QMessageBox(QMessageBox::Information, programCaption(),
                                  "The work in progress cannot be stopped. Please wait until it has finished.",
                                  QMessageBox::Ok);
        refusal->setAttribute(Qt::WA_DeleteOnClose);
        refusal->setModal(false);
    }
    refusal->show();
    refusal->raise();
    screenshots.take(*refusal, "quit-refused");
}

void QtBackend::takeMenuPicture(QMenu& menu)
{
    auto* view = dynamic_cast<WindowView*>(menu.parentWidget() ? menu.parentWidget()->window() : nullptr);
    if (!view || !screenshots.enabled())
        return;
    // The window with the menu open over it, as a person sees them.
    QPixmap picture = view->grab();
    QPainter painter(&picture);
    painter.drawPixmap(menu.mapToGlobal(QPoint(0, 0)) - view->mapToGlobal(QPoint(0, 0)), menu.grab());
    painter.end();
    screenshots.save(picture, "window" + std::to_string(view->frameworkWindow().GetResourceID()) + "-menu");
}

bool QtBackend::eventFilter(QObject* watched, QEvent* event)
{
    QEvent::Type type = event->type();
    if (type == QEvent::Show) {
        if (auto* menu = qobject_cast<QMenu*>(watched))
            QTimer::singleShot(0, menu, [this, menu] { takeMenuPicture(*menu); });
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    if (!isOurs(watched))
        return false;
    // Every key of a wizard window is the framework's: a key-down event for
    // its HandleKeyPress, or the command of a menu item's shortcut. Beside
    // that the keys reach the controls (focus, Space, scrolling), but never
    // the toolkit's default button or Escape handling.
    if (type == QEvent::KeyPress) {
        auto& pressed = static_cast<QKeyEvent&>(*event);
        WindowView& view = windowViewOf(watched);
        if (view.menu().takeShortcut(pressed))
            return true;
        if (std::optional<EventRecord> key = keyDownEvent(pressed)) {
            InputEvent input = InputEvent::key(UInt8(key->message & charCodeMask), key->what);
            input.event.modifiers = key->modifiers;
            input.window = &view.frameworkWindow();
            post(input);
        }
        actOnControlKey(view, pressed);
    }
    return true;
}

} // namespace qtui
