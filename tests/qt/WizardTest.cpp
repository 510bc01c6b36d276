// The wizard itself on real windows: keys and clicks that arrive as Qt
// events lead it exactly where the same actions of a script lead it in the
// headless backend, and the logo is drawn from logo.pct.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <functional>

#include "QtWizardRun.h"
#include "WizardBundle.h"
#include "app/CPictPane.h"
#include "app/Options.h"
#include "ui/HeadlessBackend.h"
#include "ui/LApplication.h"
#include "ui/LWindow.h"
#include "ui/qt/QtBackend.h"
#include "ui/qt/WindowView.h"

namespace {

// One parameterised case: the system version both bundles pretend to run, the arguments of the
// run, the action script for the headless run, and the same actions as Qt steps, listed in the
// same order as the script's lines.
struct Walk {
    const char* name;
    const char* systemVersion;
    std::vector<std::string> arguments;
    const char* script;
    std::vector<Step> steps;
};

// Lets gtest show a case by its name in test names and failure messages instead of dumping the
// struct's bytes.
void PrintTo(const Walk& walk, std::ostream* out)
{
    *out << walk.name;
}

class QtWizardInput : public ::testing::TestWithParam<Walk> {};

} // namespace

TEST_P(QtWizardInput, LeadsWhereTheSameScriptLeadsHeadless)
{
    // The headless run goes first, and its result is copied out of Options before the Qt run,
    // because Options is one global that the second run overwrites.
    const Walk& walk = GetParam();
    WizardBundle headless(walk.systemVersion);
    headless.writeScript(walk.script);
    headless.run(walk.arguments);
    InstallState headlessState = Options.state;
    bool headlessReboot = Options.reboot;

    WizardBundle qt(walk.systemVersion);
    runWithQt(qt, walk.arguments, walk.steps);
    // The Qt run passes only if it recorded the same events as the script and ended in the same
    // install state and reboot choice.
    EXPECT_EQ(qt.events(), headless.events());
    EXPECT_EQ(int(Options.state), int(headlessState));
    EXPECT_EQ(Options.reboot, headlessReboot);
}

// Each script line is paired with its Qt step one for one, e.g. "key tab" with key(Qt::Key_Tab,
// "\t") and "command 4" with closeBox().
INSTANTIATE_TEST_SUITE_P(
    Wizard, QtWizardInput,
    ::testing::Values(
        Walk{"NextClickThenTabAndReturnCancel", "9.2.2", {}, "click 1051\nkey tab\nkey return\n",
             {click(1051), key(Qt::Key_Tab, "\t"), key(Qt::Key_Return, "\r")}},
        Walk{"RebootNowThenEnter", "10.2.8", {"4", "INSTALL"}, "click 1005\nkey enter\n",
             {click(1005), key(Qt::Key_Enter, "\r")}},
        Walk{"RemoveNoThenNext", "10.2.8", {"7", "REMOVE"}, "click 1009\nclick 1051\n",
             {click(1009), click(1051)}},
        Walk{"EscapeOnTheErrorPanel", "10.2.8", {"6", "INSTALL"}, "key escape\n", {key(Qt::Key_Escape, "\x1b")}},
        Walk{"CloseBoxOnTheLicence", "10.2.8", {"2", "INSTALL"}, "command 4\n", {closeBox()}}));

namespace {

// Filled in by the checkLogo step. leftOut counts background pixels skipped under transparency,
// drawn counts every other pixel, and wrong counts pixels whose on-screen colour differs from the
// expected one.
struct LogoCheck {
    int pictureWidth = 0;
    int leftOut = 0;
    int drawn = 0;
    int wrong = 0;
};

// Compares the logo as the window shows it with the pixels the logo pane
// rendered from logo.pct.
Step checkLogo(bool transparent, LogoCheck& check)
{
    // check is captured by reference, so the LogoCheck must outlive the run; the test keeps it as
    // a local past runWithQt.
    return [transparent, &check](qtui::WindowView& wizard) {
        auto* logo = dynamic_cast<CPictPane*>(wizard.frameworkWindow().FindPaneByID(1040));
        ASSERT_NE(logo, nullptr);
        ASSERT_TRUE(logo->isLoaded());
        const GWorld& picture = *logo->getOffscreen();
        const RGBColor back = logo->getBackColor();
        QImage shown = wizard.content().grab().toImage();
        QColor windowColour = wizard.palette().color(QPalette::Window);
        Rect frame;
        logo->CalcLocalFrameRect(frame);
        check.pictureWidth = picture.width();
        for (int v = 0; v < picture.height(); ++v) {
            for (int h = 0; h < picture.width(); ++h) {
                // Pixels are stored row by row. For a picture 100 wide, v = 2 and h = 3 give index
                // 203.
                const RGBColor& pixel = picture.pixels[std::size_t(v * picture.width() + h)];
                bool isBack = pixel.red == back.red && pixel.green == back.green && pixel.blue == back.blue;
                // Channels are 16-bit and are shifted down to 8 bits, so 0xFFFF becomes 0xFF.
                // Under transparency, a pixel equal to the back colour must show the window colour
                // instead.
                QColor expected = transparent && isBack ? windowColour
                                                        : QColor(pixel.red >> 8, pixel.green >> 8, pixel.blue >> 8);
                (transparent && isBack ? check.leftOut : check.drawn) += 1;
                // Each picture pixel is looked up at the pane frame's left and top plus its own
                // offset.
                if (shown.pixelColor(frame.left + h, frame.top + v) != expected)
                    ++check.wrong;
            }
        }
    };
}

} // namespace

TEST(QtWizardLogo, DrawnFromLogoPctWithExactlyTheTopLeftColourLeftOutWhenTransparent)
{
    // Both settings run, each with a fresh bundle and LogoCheck, so the counts of one run never
    // mix into the other's.
    for (bool transparent : {true, false}) {
        SCOPED_TRACE(transparent ? "MakeBitmapTransparent = 1" : "MakeBitmapTransparent = 0");
        WizardBundle bundle;
        bundle.writeInstallerIni(transparent ? "MakeBitmapTransparent = 1\n" : "MakeBitmapTransparent = 0\n");
        LogoCheck check;
        // The logo check runs as the first step, on the first page, before click(1050).
        runWithQt(bundle, {}, {checkLogo(transparent, check), click(1050)});
        EXPECT_GT(check.pictureWidth, 0);
        EXPECT_GT(check.drawn, 0);
        // With transparency off nothing may be left out. With it on, at least one pixel must have
        // been left out.
        EXPECT_EQ(check.leftOut > 0, transparent) << "the example logo has a background to leave out";
        EXPECT_EQ(check.wrong, 0);
    }
}
