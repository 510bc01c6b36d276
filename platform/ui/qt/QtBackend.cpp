#include "ui/qt/QtBackend.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "core/Environment.h"
#include "core/PlatformTexts.h"
#include "ui/HeadlessBackend.h"
#include "ui/LApplication.h"
#include "ui/LProgressBar.h"
#include "ui/LThread.h"
#include "ui/LWindow.h"
#include "ui/qt/Accessibility.h"
#include "ui/qt/AlertDialog.h"
#include "ui/qt/ApplicationMenu.h"
#include "ui/qt/ControlKeys.h"
#include "ui/qt/KeyTranslation.h"
#include "ui/qt/MacText.h"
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

WindowView* QtBackend::ownerFor(const LWindow& window) const
{
    // A window without a title of its own belongs to the program's titled
    // window.
    if (!window.DescriptorText().empty())
        return nullptr;
    for (LWindow* open : LWindow::OpenWindows()) {
        WindowView* view = viewOf(*open);
        if (open != &window && view && !open->DescriptorText().empty() && !view->parentWidget())
            return view;
    }
    return nullptr;
}

void QtBackend::WindowShown(LWindow& window)
{
    std::unique_ptr<WindowView>& view = views[&window];
    if (!view)
        view = std::make_unique<WindowView>(window, [this](const InputEvent& input) { post(input); }, ownerFor(window));
    std::string shown = view->follow();
    view->show();
    if (QGuiApplication::platformName() != "offscreen")
        view->raise();
    view->activateWindow();
    view->placeFocus();
    if (!shown.empty())
        screenshots.take(*view, shown);
}

void QtBackend::WindowClosed(LWindow& window)
{
    WindowView* closing = viewOf(window);
    QPointer<QWidget> owner = closing ? closing->parentWidget() : nullptr;
    views.erase(&window);
    // The window a closed dialog belonged to has the keyboard again.
    if (owner && owner->isVisible())
        owner->activateWindow();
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
    // The note that the work cannot be stopped goes with the work.
    if (noteShown && LThread::CountWorkers() == 0) {
        noteShown = false;
        for (auto& [window, view] : views)
            view->showNote({});
    }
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
    LWindow* front = LWindow::FrontWindow();
    WindowView* over = front ? viewOf(*front) : nullptr;
    AlertDialog alert(noteAlertID, text, over && over->isVisible() ? over : nullptr);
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
    // Said in the windows with controls, without stopping the work behind
    // them, until the work has ended.
    QString note = fromMacText(platform::PlatformTexts::text("QUIT_REFUSED"));
    for (auto& [window, view] : views) {
        if (const_cast<LWindow*>(window)->HoldsControls() && view->isVisible()) {
            view->showNote(note);
            screenshots.take(*view, "quit-refused");
            noteShown = true;
        }
    }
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
    WindowView& view = windowViewOf(watched);
    auto& pressed = static_cast<QKeyEvent&>(*event);
    ApplicationMenu* menu = view.menu();
    // The menu bar that has the keyboard (opened from it) takes its keys itself.
    if (menu && menu->hasKeyboard())
        return false;
    if (type == QEvent::ShortcutOverride)
        return true;
    if (menu && (menu->takeOpeningKey(pressed) || (type == QEvent::KeyPress && menu->takeShortcut(pressed))))
        return true;
    if (type == QEvent::KeyPress) {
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
