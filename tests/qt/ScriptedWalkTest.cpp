// The example bundle's installation road on real windows, driven by the
// action script: a picture of every panel and alert, numbered on across the
// relaunch with administrator rights.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <filesystem>

#include "EmulatedMac.h"

namespace {

struct Road {
    const char* name;
    const char* systemVersion;
    bool withoutLicence;
    const char* script;
    std::vector<std::string> pictures;
};

void PrintTo(const Road& road, std::ostream* out)
{
    *out << road.name;
}

class QtScriptedWalk : public ::testing::TestWithParam<Road> {};

// Whether a picture shows the whole window: its frame, and above the
// frame of a window (not of an alert) the menu bar.
bool showsWholeWindow(const QImage& picture, const std::string& name)
{
    QSize frame = name.find("window128") != std::string::npos   ? QSize(520, 380)
                  : name.find("window138") != std::string::npos ? QSize(420, 200)
                                                                : QSize(400, 140);
    int menuBar = picture.height() - frame.height();
    bool isAlert = name.find("alert") != std::string::npos;
    return picture.width() == frame.width() && (isAlert ? menuBar == 0 : menuBar > 15 && menuBar < 40);
}

} // namespace

TEST_P(QtScriptedWalk, SavesEveryPanelAndAlertOnTheWay)
{
    const Road& road = GetParam();
    EmulatedMac mac(road.systemVersion);
    std::string shots = mac.folder / "screenshots";
    mac.settings = {"PLATFORM_UI=qt", "QT_QPA_PLATFORM=offscreen", "PLATFORM_SCREENSHOTS=" + shots};
    if (road.withoutLicence)
        std::filesystem::remove(mac.volume() + "/Installer.app/Contents/InstallerFiles/license.txt");
    mac.run(mac.installer(), {}, road.script);

    QStringList saved = QDir(QString::fromStdString(shots)).entryList({"*.png"}, QDir::Files, QDir::Name);
    std::vector<std::string> names;
    for (const QString& name : saved) {
        // Whether the window is drawn while the short installation is halfway
        // depends on the machine's speed.
        if (!name.endsWith("-halfway.png"))
            names.push_back(name.toStdString());
    }
    auto withoutNumbers = [](std::vector<std::string> pictures) {
        for (std::string& picture : pictures)
            picture = picture.substr(picture.find('-') + 1);
        return pictures;
    };
    EXPECT_EQ(withoutNumbers(names), withoutNumbers(road.pictures));
    for (const std::string& name : names) {
        QImage picture(QString::fromStdString(shots + "/" + name));
        EXPECT_TRUE(showsWholeWindow(picture, name)) << name << ": " << picture.width() << "x" << picture.height();
    }
    EXPECT_EQ(mac.folder.read("script"), "");
    EXPECT_EQ(mac.lines("quit").size(), mac.processCount());
}

INSTANTIATE_TEST_SUITE_P(
    Installation, QtScriptedWalk,
    ::testing::Values(
        Road{"MacOsXWithAboutBoxAndRelaunch", "10.2.8", false, "command 1\ncommand 4\nclick 1051\nclick 1051\nclick 1051\n",
             {"001-window128-page1.png", "002-window138.png", "003-window128-page2.png", "004-window128-page3.png",
              "005-window128-page4.png"}},
        Road{"MacOs9WithoutLicence", "9.2.2", true, "click 1051\nclick 1051\nclick 1051\n",
             // The licence page is shown behind the alert that says the licence is missing.
             {"001-window128-page1.png", "002-window128-page2.png", "003-alert130.png", "004-window128-page3.png",
              "005-window128-page10.png"}}));
