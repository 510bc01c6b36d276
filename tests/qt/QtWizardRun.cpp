/*
 * Drives the wizard under the Qt backend with a 20 ms timer. On each tick the timer finds the
 * shown wizard window and passes it, or null, to the optional watch. It takes the next step only
 * when that window exists, some window is active and no worker thread runs, and it takes at most
 * one step per tick. The steps are closures built by click, key and closeBox, each acting on the
 * window handed to it at that tick. runWithQt installs the Qt backend before bundle.run and
 * installs HeadlessBackend again once bundle.run returns.
 */
#include "QtWizardRun.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include "ui/HeadlessBackend.h"
#include "ui/LApplication.h"
#include "ui/LThread.h"
#include "ui/LWindow.h"
#include "ui/qt/QtBackend.h"

// Returns the first visible top-level WindowView whose framework window has this resource ID;
// hidden windows are skipped.
qtui::WindowView* shownWindow(SInt16 resourceID)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* view = dynamic_cast<qtui::WindowView*>(widget);
        if (view && view->frameworkWindow().GetResourceID() == resourceID && view->isVisible())
            return view;
    }
    return nullptr;
}

qtui::WindowView* wizardWindow()
{
    return shownWindow(128);
}

Step click(PaneIDT id)
{
    return [id](qtui::WindowView& wizard) {
        QWidget* widget = wizard.widgetOf(wizard.frameworkWindow().FindPaneByID(id));
        ASSERT_NE(widget, nullptr) << "pane " << id;
        // Clicks at x 8, halfway down the widget.
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
    };
}

Step key(Qt::Key code, const char* text, Qt::KeyboardModifiers modifiers)
{
    return [code, text, modifiers](qtui::WindowView& wizard) {
        QWidget* focused = QApplication::focusWidget();
        // The key goes to the focused widget only if it lies inside this wizard. Otherwise it goes
        // to the wizard window itself. Press and release are both delivered at once through
        // sendEvent.
        QWidget* to = focused && wizard.isAncestorOf(focused) ? focused : &wizard;
        QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
        QApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
        QApplication::sendEvent(to, &release);
    };
}

Step closeBox()
{
    return [](qtui::WindowView& wizard) { wizard.close(); };
}

void runWithQt(WizardBundle& bundle, const std::vector<std::string>& arguments, std::vector<Step> steps,
               const std::function<void(qtui::WindowView*)>& watch)
{
    ToolboxBackend::Install(std::make_unique<qtui::QtBackend>());
    std::size_t next = 0;
    int idleTicks = 0;
    QTimer driver;
    // Each step waits at least one 20 ms tick after the previous one.
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        qtui::WindowView* wizard = wizardWindow();
        if (watch)
            watch(wizard);
        // A person waits for a window to come up and for the work of a
        // worker thread to end, as a script does.
        if (wizard && QApplication::activeWindow() && next < steps.size() && LThread::CountWorkers() == 0) {
            steps[next++](*wizard);
            return;
        }
        // Steps done or no window: the wizard should end by itself.
        if (++idleTicks == 500) {
            ADD_FAILURE() << "the wizard did not end; steps taken: " << next;
            LApplication::GetApplication()->SendAEQuit();
        }
    });
    driver.start();
    bundle.run(arguments);
    driver.stop();
    // Puts the headless backend back once the run has ended.
    ToolboxBackend::Install(std::make_unique<HeadlessBackend>());
}
