// A long installation on real windows: the progress bar rises to its end
// while the files are copied and the window is drawn meanwhile, with the
// focus on the bar, which screen readers hear by its page's text and value;
// the close box is refused while the work goes on, said in a line of the
// window until the work has ended; and a run recorded at the windows
// replays headless to the same pages and texts.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>

#include <filesystem>
#include <fstream>
#include <regex>

#include "QtWizardRun.h"
#include "WizardBundle.h"
#include "app/Options.h"
#include "ui/LWindow.h"
#include "ui/qt/PaneWidgets.h"

namespace {

constexpr int kPayloadFiles = 3000;

// A bundle with a payload of some thousands of files, on a volume with the
// folders of Mac OS X.
void addPayload(WizardBundle& bundle)
{
    std::ofstream(bundle.contents() + "/InstallerFiles/Strings.ini", std::ios::app) << "UNINSTALL = Uninstall Modem\n";
    bundle.writeInstallerIni("DriverType = WAN\nProgramFilesDir = Modem\nOsx2DriverDir = Drivers\n"
                             "RemoveDriversOsx = Modem.kext\nRemoveModemScriptsOsx = Modem Script\n");
    for (const char* file : {"PkgInfo", "Info.plist", "Resources/Uninstall.icns", "OSX/ModemScripts/Modem Script",
                             "OSX/Drivers/WAN/Modem.kext/Contents/Info.plist"})
        bundle.writeFile(file, "x");
    for (int file = 0; file < kPayloadFiles; ++file)
        bundle.writeFile("OSX/Apps/Folder" + std::to_string(file / 500) + "/File" + std::to_string(file), "data");
    for (const char* folder : {"Applications", "System/Library/Extensions", "Library/Modem Scripts"})
        std::filesystem::create_directories(bundle.volume() + "/" + folder);
    // The installation's privileged commands must run for it to complete.
    bundle.env.set("PLATFORM_AUTH", "grant");
}

std::vector<int> progressValues(const std::vector<std::string>& events)
{
    static const std::regex value("value 1029 ([0-9]+)");
    std::vector<int> values;
    std::smatch match;
    for (const std::string& event : events) {
        if (std::regex_match(event, match, value))
            values.push_back(std::stoi(match[1]));
    }
    return values;
}

// What the windows showed: pages, texts, values and the like, without the
// privileged starts and Apple events of the run.
std::vector<std::string> windowEvents(const std::vector<std::string>& events)
{
    std::vector<std::string> shown;
    for (const std::string& event : events) {
        if (event.rfind("exec ", 0) != 0 && event != "auth-denied" && event.rfind("appleevent ", 0) != 0)
            shown.push_back(event);
    }
    return shown;
}

qtui::ProgressWidget* progressOf(qtui::WindowView& wizard)
{
    return dynamic_cast<qtui::ProgressWidget*>(wizard.widgetOf(wizard.frameworkWindow().FindPaneByID(1029)));
}

} // namespace

TEST(QtProgress, RisesToItsEndWhileTheFilesAreCopiedAndTheWindowIsDrawnMeanwhile)
{
    WizardBundle bundle;
    addPayload(bundle);
    int drawnMidway = 0;
    int heardMidway = 0;
    QStringList itemsMidway;
    runWithQt(bundle, {"2", "INSTALL"}, {click(1051), click(1051)}, [&](qtui::WindowView* wizard) {
        if (!wizard || Options.state != STATE_INSTALL)
            return;
        qtui::ProgressWidget* progress = progressOf(*wizard);
        ASSERT_NE(progress, nullptr);
        int value = progress->bar().value();
        if (value > 0 && value < progress->bar().maximum()) {
            ++drawnMidway;
            itemsMidway << progress->item().text();
            QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(&progress->bar());
            bool right = heard->role() == QAccessible::ProgressBar && heard->text(QAccessible::Name) == "INSTALL_STR" &&
                         heard->valueInterface()->currentValue().toInt() == value &&
                         QApplication::focusWidget() == &progress->bar();
            heardMidway += right ? 1 : 0;
        }
    });
    EXPECT_GT(drawnMidway, 1) << "the window stood still while the files were copied";
    EXPECT_EQ(heardMidway, drawnMidway) << "the focused bar is named by its page's text and gives its value";
    EXPECT_FALSE(itemsMidway.filter(QRegularExpression("^File[0-9]+$")).isEmpty())
        << "the payload's files are named as they are copied: " << itemsMidway.join(", ").toStdString();
    std::vector<int> values = progressValues(bundle.events());
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.front(), 0);
    EXPECT_EQ(values.back(), 100);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_GE(values.size(), 6u) << "the transcript follows the bar by its tenths";
    EXPECT_TRUE(std::filesystem::exists(bundle.volume() + "/Applications/Modem/Folder5/File2999"));
    EXPECT_EQ(int(Options.state), int(STATE_QUIT));
    EXPECT_FALSE(Options.failed) << static_cast<const char*>(Options.errorText);
}

TEST(QtProgress, TheCloseBoxWhileTheWorkGoesOnIsRefusedInALineOfTheWindowUntilTheWorkHasEnded)
{
    WizardBundle bundle;
    addPayload(bundle);
    const std::string refusal = "Die Arbeit kann nicht abgebrochen werden.";
    std::ofstream(bundle.contents() + "/InstallerFiles/Strings.ini", std::ios::app) << "QUIT_REFUSED = " << refusal << "\n";
    bool closed = false;
    bool noteWhileWorking = false;
    QString noteAtTheEnd = "not seen";
    runWithQt(bundle, {"2", "INSTALL"}, {click(1051), click(1051)}, [&](qtui::WindowView* wizard) {
        if (!wizard)
            return;
        if (Options.state == STATE_INSTALL && !closed && progressOf(*wizard)->bar().value() > 0) {
            closed = true;
            wizard->close();
            return;
        }
        if (Options.state == STATE_INSTALL && closed) {
            QLabel* note = nullptr;
            for (QLabel* label : wizard->content().findChildren<QLabel*>()) {
                if (label->isVisible() && label->text() == QString::fromStdString(refusal))
                    note = label;
            }
            noteWhileWorking = noteWhileWorking ||
                               (note && QAccessible::queryAccessibleInterface(note)->role() == QAccessible::Notification);
        }
        if (Options.state == STATE_INSTALL_REBOOT)
            noteAtTheEnd = wizard->noteText();
    });
    ASSERT_TRUE(closed);
    EXPECT_TRUE(noteWhileWorking) << "the note is a line of the window, heard as a notification";
    EXPECT_EQ(noteAtTheEnd, "") << "the note stays after the work has ended";
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible() && !dynamic_cast<qtui::WindowView*>(widget)) << "a window beside the wizard";
    EXPECT_TRUE(containsInOrder(bundle.events(), {"page 3", "quit-refused", "value 1029 100", "page 4", "quit"}));
    EXPECT_EQ(int(Options.state), int(STATE_QUIT)) << "the person finished at the restart choice";
}

TEST(QtRecording, ARunRecordedAtTheWindowsReplaysHeadlessToTheSamePagesAndTexts)
{
    WizardBundle qt;
    addPayload(qt);
    std::string recorded = qt.folder / "recorded";
    qt.env.set("PLATFORM_RECORD", recorded);
    runWithQt(qt, {"2", "INSTALL"},
              {click(1051), key(Qt::Key_Tab, "\t"), key(Qt::Key_Up, ""), key(Qt::Key_Tab, "\t"),
               key(Qt::Key_Return, "\r")});
    ASSERT_TRUE(Options.reboot);
    std::string actions = qt.folder.read("recorded");
    EXPECT_EQ(actions, "click 1051\nkey tab\nclick 1005\nkey tab\nkey return\n");

    WizardBundle headless;
    addPayload(headless);
    headless.writeScript(actions);
    headless.run({"2", "INSTALL"});
    EXPECT_TRUE(Options.reboot);
    EXPECT_EQ(windowEvents(headless.events()), windowEvents(qt.events()));
}
