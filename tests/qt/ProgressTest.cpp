// A long installation on real windows: the progress bar rises to its end
// while the files are copied and the window is drawn meanwhile; the close
// box is refused while the work goes on; and a run recorded at the windows
// replays headless to the same pages and texts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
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
    // Appends to the Strings.ini the bundle already has rather than replacing it.
    std::ofstream(bundle.contents() + "/InstallerFiles/Strings.ini", std::ios::app) << "UNINSTALL = Uninstall Modem\n";
    bundle.writeInstallerIni("DriverType = WAN\nProgramFilesDir = Modem\nOsx2DriverDir = Drivers\n"
                             "RemoveDriversOsx = Modem.kext\nRemoveModemScriptsOsx = Modem Script\n");
    for (const char* file : {"PkgInfo", "Info.plist", "Resources/Uninstall.icns", "OSX/ModemScripts/Modem Script",
                             "OSX/Drivers/WAN/Modem.kext/Contents/Info.plist"})
        bundle.writeFile(file, "x");
    for (int file = 0; file < kPayloadFiles; ++file)
        bundle.writeFile("OSX/Apps/Folder" + std::to_string(file / 500) + "/File" + std::to_string(file), "data");
    // Creates the destination folders on the volume so the installation has somewhere to put its
    // files.
    for (const char* folder : {"Applications", "System/Library/Extensions", "Library/Modem Scripts"})
        std::filesystem::create_directories(bundle.volume() + "/" + folder);
    // The installation's privileged commands must run for it to complete.
    bundle.env.set("PLATFORM_AUTH", "grant");
}

// Returns the numbers of events of exactly the form "value 1029 N", in event order. regex_match
// must match the whole event, so any longer text does not count.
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
    // rfind(prefix, 0) == 0 tests whether the event starts with the prefix, so every "exec …" and
    // "appleevent …" event is dropped, along with the exact event "auth-denied".
    std::vector<std::string> shown;
    for (const std::string& event : events) {
        if (event.rfind("exec ", 0) != 0 && event != "auth-denied" && event.rfind("appleevent ", 0) != 0)
            shown.push_back(event);
    }
    return shown;
}

qtui::ProgressWidget* progressOf(qtui::WindowView& wizard)
{
    // Null when pane 1029's widget is not a ProgressWidget.
    return dynamic_cast<qtui::ProgressWidget*>(wizard.widgetOf(wizard.frameworkWindow().FindPaneByID(1029)));
}

} // namespace

TEST(QtProgress, RisesToItsEndWhileTheFilesAreCopiedAndTheWindowIsDrawnMeanwhile)
{
    WizardBundle bundle;
    addPayload(bundle);
    int drawnMidway = 0;
    QStringList itemsMidway;
    // The watch runs on every driver tick, including ticks where a worker thread is busy and no
    // step is taken. Only ticks where the bar is strictly between 0 and its maximum count as drawn
    // midway.
    runWithQt(bundle, {"2", "INSTALL"}, {click(1051), click(1051)}, [&](qtui::WindowView* wizard) {
        if (!wizard || Options.state != STATE_INSTALL)
            return;
        qtui::ProgressWidget* progress = progressOf(*wizard);
        ASSERT_NE(progress, nullptr);
        int value = progress->bar().value();
        if (value > 0 && value < progress->bar().maximum()) {
            ++drawnMidway;
            itemsMidway << progress->item().text();
        }
    });
    EXPECT_GT(drawnMidway, 1) << "the window stood still while the files were copied";
    EXPECT_FALSE(itemsMidway.filter(QRegularExpression("^File[0-9]+$")).isEmpty())
        << "the payload's files are named as they are copied: " << itemsMidway.join(", ").toStdString();
    std::vector<int> values = progressValues(bundle.events());
    ASSERT_FALSE(values.empty());
    // The transcript must go from 0 to 100 without decreasing and hold at least six values.
    EXPECT_EQ(values.front(), 0);
    EXPECT_EQ(values.back(), 100);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_GE(values.size(), 6u) << "the transcript follows the bar by its tenths";
    EXPECT_TRUE(std::filesystem::exists(bundle.volume() + "/Applications/Modem/Folder5/File2999"));
    EXPECT_EQ(int(Options.state), int(STATE_QUIT));
    EXPECT_FALSE(Options.failed) << static_cast<const char*>(Options.errorText);
}

TEST(QtProgress, TheCloseBoxWhileTheWorkGoesOnIsRefusedAndTheRestartChoiceStillComes)
{
    WizardBundle bundle;
    addPayload(bundle);
    bool closed = false;
    bool refusalShown = false;
    runWithQt(bundle, {"2", "INSTALL"}, {click(1051), click(1051)}, [&](qtui::WindowView* wizard) {
        // Closes the window only once, on the first tick after the bar has left 0. Every tick then
        // scans the top-level widgets for a visible message box with the refusal text.
        if (wizard && Options.state == STATE_INSTALL && !closed && progressOf(*wizard)->bar().value() > 0) {
            closed = true;
            wizard->close();
        }
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = dynamic_cast<QMessageBox*>(widget);
            refusalShown = refusalShown || (box && box->isVisible() && box->text().contains("cannot be stopped"));
        }
    });
    ASSERT_TRUE(closed);
    EXPECT_TRUE(refusalShown);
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
              {click(1051), key(Qt::Key_Tab, "\t"), key(Qt::Key_Space, " "), key(Qt::Key_Tab, "\t"),
               key(Qt::Key_Return, "\r")});
    ASSERT_TRUE(Options.reboot);
    std::string actions = qt.folder.read("recorded");
    EXPECT_EQ(actions, "click 1051\nkey tab\nclick 1005\nkey tab\nkey return\n");

    WizardBundle headless;
    addPayload(headless);
    // Replays the recorded actions as a script on a second, identical bundle. After the privileged
    // and Apple-event entries are removed, both runs must show the same events.
    headless.writeScript(actions);
    headless.run({"2", "INSTALL"});
    EXPECT_TRUE(Options.reboot);
    EXPECT_EQ(windowEvents(headless.events()), windowEvents(qt.events()));
}
