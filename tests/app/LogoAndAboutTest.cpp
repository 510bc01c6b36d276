/*
 * Tests the logo pane and the About box through a WizardBundle. The logo tests build a CPictPane
 * from a small layout node and control the picture file and Installer.ini through the bundle. They
 * then check the pane's size, its transparency and the pixels it leaves when drawn onto a port
 * filled with red. The About-box tests either run the installer with a script and read the
 * transcript's events, or build the About window straight from a rewritten layout file and read
 * its panes' texts.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "WizardBundle.h"
#include "tests/support/HostileInputs.h"
#include "app/CAboutBox.h"
#include "app/CInstApp.h"
#include "app/CPictPane.h"
#include "app/Options.h"
#include "system/Version.h"
#include "ui/LStream.h"
#include "ui/QuickDraw.h"

namespace {

const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
const RGBColor red{0xFFFF, 0, 0};

// Compares all three channels, so the colour checks can use EXPECT_TRUE on a plain comparison.
bool operator==(const RGBColor& a, const RGBColor& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// A logo pane as a layout creates it, 10 by 10 pixels before the picture.
std::unique_ptr<CPictPane> makeLogoPane()
{
    // The pane reads its frame and class from the stream when it is constructed, so the picture's
    // loading and any alert it raises have happened by the time make_unique returns.
    LayoutNode layout;
    layout.kind = "pane";
    layout.id = 1040;
    layout.classID = CPictPane::class_ID;
    layout.attributes["frame"] = {"0", "0", "10", "10"};
    LStream stream(layout);
    return std::make_unique<CPictPane>(&stream);
}

// The colour the pane leaves at (h, v) when drawn onto a red port.
RGBColor drawnOnRed(CPictPane& pane, SInt16 h, SInt16 v)
{
    // Rect is top, left, bottom, right, so the port is 100 pixels high and 200 wide, larger than
    // the 96 by 48 picture.
    Rect bounds{0, 0, 100, 200};
    GWorldPtr port = nullptr;
    NewGWorld(&port, 0, &bounds, nullptr, nullptr, 0);
    // Every pixel starts red, so any pixel the pane does not paint reads back as red.
    for (RGBColor& pixel : port->pixels)
        pixel = red;
    // The pane draws into the current port, so the red GWorld is made current for the call and
    // unset after it.
    SetGWorld(port, nullptr);
    pane.Draw();
    SetGWorld(nullptr, nullptr);
    RGBColor colour = *port->at(h, v);
    DisposeGWorld(port);
    return colour;
}

} // namespace

TEST(Logo, TakesThePicturesSizeAndItsTopLeftColourAndLeavesThatColourOutWhenTransparent)
{
    // Runs once with MakeBitmapTransparent = 1 in Installer.ini and once without that line.
    for (bool transparent : {true, false}) {
        WizardBundle bundle;
        bundle.writeInstallerIni(transparent ? "MakeBitmapTransparent = 1\n" : "");
        std::unique_ptr<CPictPane> pane = makeLogoPane();
        ASSERT_TRUE(pane->isLoaded());
        // 96 by 48 is the example logo's own size, and it replaces the layout's frame.
        EXPECT_EQ(pane->GetFrameSize().width, 96);
        EXPECT_EQ(pane->GetFrameSize().height, 48);
        EXPECT_EQ(pane->isTransparent(), transparent);
        // The back colour is white in both runs; only whether it is left out changes.
        EXPECT_TRUE(pane->getBackColor() == white);
        // (1, 1) lies in the background: when transparent it is skipped and the red shows through,
        // and when opaque it is painted white.
        EXPECT_TRUE(drawnOnRed(*pane, 1, 1) == (transparent ? red : white)) << "background, transparent " << transparent;
        RGBColor mark = drawnOnRed(*pane, 24, 24);
        EXPECT_FALSE(mark == red || mark == white) << "the coloured mark was not drawn";
        // The second load passes the opposite flag, yet the next line expects the transparency
        // from the first load to stay.
        EXPECT_TRUE(pane->load(":InstallerFiles:logo.pct", !transparent)) << "a second load succeeded";
        EXPECT_EQ(pane->isTransparent(), transparent);
        EXPECT_TRUE(bundle.alerts().empty());
    }
}

TEST(Logo, AMissingOrTruncatedPictureIsReportedAndThePaneKeepsItsLayoutSize)
{
    // There are three inputs: nullptr removes the file, "short" writes "short" followed by 600 'x'
    // bytes (605 in all), and "" writes an empty file, since contents[0] is then zero and no
    // padding is added.
    for (const char* contents : {static_cast<const char*>(nullptr), "short", ""}) {
        WizardBundle bundle;
        if (contents)
            bundle.writeFile("InstallerFiles/logo.pct", std::string(contents) + std::string(contents[0] ? 600 : 0, 'x'));
        else
            bundle.removeFile("InstallerFiles/logo.pct");
        std::unique_ptr<CPictPane> pane = makeLogoPane();
        EXPECT_FALSE(pane->isLoaded());
        EXPECT_EQ(pane->GetFrameSize().width, 10);
        // Exactly one alert is expected for each case, its text quoted as the transcript writes
        // it.
        EXPECT_EQ(bundle.alerts(), std::vector<std::string>{"\"Can't load logo.pct\""});
        // An unloaded pane paints nothing, not even its own 10 by 10 frame.
        EXPECT_TRUE(drawnOnRed(*pane, 1, 1) == red);
    }
}

TEST(Logo, APictureClaimingAnAbsurdSizeIsReportedBeforeAnythingIsAllocated)
{
    struct Case {
        SInt16 top, left, bottom, right;
    } cases[] = {{0, 0, 32767, 32767}, {0, -32768, 48, 32767}, {0, 0, 4097, 96}, {0, 0, 48, 4097}};
    for (const Case& c : cases) {
        WizardBundle bundle;
        // Starts from the example logo in the build, which loads in the first test, and rewrites
        // it with each case's frame through withPictureFrame.
        std::ifstream example(std::string(DSL_BINARY_DIR) + "/Installer.app/Contents/InstallerFiles/logo.pct",
                              std::ios::binary);
        std::string logo(std::istreambuf_iterator<char>(example), {});
        bundle.writeFile("InstallerFiles/logo.pct", withPictureFrame(logo, c.top, c.left, c.bottom, c.right));
        std::unique_ptr<CPictPane> pane = makeLogoPane();
        EXPECT_FALSE(pane->isLoaded()) << c.bottom << " x " << c.right;
        // A width of 10 shows that the layout's frame was kept and the claimed size never applied.
        EXPECT_EQ(pane->GetFrameSize().width, 10);
        EXPECT_EQ(bundle.alerts(), std::vector<std::string>{"\"Can't load logo.pct\""});
    }
}

TEST(AboutBox, ShowsCaptionVersionDescriptionAndCopyright)
{
    struct Case {
        std::vector<std::string> leftOutKeys;
        std::string version;
    };
    // With VERSION left out of Strings.ini, pane 1025 shows an empty text followed by the space
    // and INSTALLER_VERSION.
    for (const Case& c : {Case{{}, std::string("VERSION ") + INSTALLER_VERSION},
                          Case{{"VERSION"}, std::string(" ") + INSTALLER_VERSION}}) {
        WizardBundle bundle;
        bundle.writeStrings(c.leftOutKeys);
        // Command 1 opens the About box; after that the script ends and the run quits.
        bundle.writeScript("command 1\n");
        bundle.run({"7", "REMOVE"});
        EXPECT_TRUE(containsInOrder(bundle.events(),
                                    {"window-open 138", "text 1024 \"CAPTION\"",
                                     "text 1025 \"" + c.version + "\"", "text 1026 \"DESCRIPTION\"",
                                     "text 1027 \"COPYRIGHT\"", "quit"}));
    }
}

TEST(AboutBox, FillsThePanesItHasWhenOneIsMissing)
{
    WizardBundle bundle;
    // This layout for window 138 lacks pane 1026, which holds the description in the first About
    // test.
    bundle.writeFile("Resources/Installer.rsrc", "window 138 'CABT' {\n"
                                                 "    pane 1024 'capt' {\n    }\n"
                                                 "    pane 1025 'capt' {\n    }\n"
                                                 "    pane 1027 'capt' {\n    }\n"
                                                 "}\n");
    CInstApp app;
    // No run is made here: the window is built directly, and the check is that filling the panes
    // goes on past the missing one.
    LWindow* about = LWindow::CreateWindow(138, &app);
    EXPECT_EQ(about->FindPaneByID(1024)->DescriptorText(), "CAPTION");
    EXPECT_EQ(about->FindPaneByID(1025)->DescriptorText(), std::string("VERSION ") + INSTALLER_VERSION);
    EXPECT_EQ(about->FindPaneByID(1027)->DescriptorText(), "COPYRIGHT");
}

TEST(AboutBox, ClosesOnAClickInItOnReturnAndOnEscapeWhileTheWizardsKeysStayTheWizards)
{
    WizardBundle bundle;
    // Each way closes the About box; then Escape reaches the wizard, which
    // takes it as Cancel.
    bundle.writeScript("command 1\nclick 1026\ncommand 1\nkey return\ncommand 1\nkey escape\nkey escape\n");
    // Starting at state 2 gives the licence panel, whose Cancel is what the final Escape triggers.
    bundle.run({"2", "INSTALL"});
    std::vector<std::string> aboutBox;
    for (const std::string& event : bundle.events()) {
        // Keeps only the About window's events and the final quit, so the wizard's own page events
        // do not enter the comparison.
        if (event.find(" 138") != std::string::npos || event == "quit")
            aboutBox.push_back(event);
    }
    std::vector<std::string> expected = {"window-open 138", "window-close 138", "window-open 138", "window-close 138",
                                         "window-open 138", "window-close 138", "quit"};
    EXPECT_EQ(aboutBox, expected);
    EXPECT_EQ(int(Options.state), int(STATE_QUIT)) << "the last Escape was the wizard's Cancel";
}
