// The installer at a terminal, as a person at a console or over ssh meets
// it: the example bundle started at a real terminal (tmux) of 80 x 24 with
// no display and no action script, driven by keys alone, its screens read as
// text. After every ending the terminal is as the shell left it: the same
// modes (stty -g), the normal screen, the cursor shown.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "EmulatedMac.h"
#include "TmuxTerminal.h"
#include "tests/support/TestUser.h"

namespace fs = std::filesystem;

namespace {

using Events = std::vector<std::string>;

const std::string headlessInstall = "click 1051\nclick 1051\nclick 1051\n";
const std::string lastClause = "END OF THE LICENCE";

bool shows(const std::string& screen, const std::string& text)
{
    return screen.find(text) != std::string::npos;
}

std::string bundleFile(const EmulatedMac& mac, const std::string& name)
{
    return mac.volume() + "/Installer.app/Contents/InstallerFiles/" + name;
}

// A licence of many lines, ended by carriage returns as the builder leaves it.
void writeLongLicence(const EmulatedMac& mac)
{
    std::ofstream licence(bundleFile(mac, "license.txt"), std::ios::binary);
    for (int clause = 1; clause <= 40; ++clause)
        licence << "Clause " << clause << ": the DSL Modem Company grants this right.\r";
    licence << lastClause << "\r";
}

int occurrences(const std::string& screen, const std::string& text)
{
    int found = 0;
    for (size_t at = screen.find(text); at != std::string::npos; at = screen.find(text, at + text.size()))
        ++found;
    return found;
}

bool installed(const EmulatedMac& mac)
{
    return fs::exists(mac.uninstaller()) && mac.exists("System/Library/Extensions/DSLModem.kext/Contents/Info.plist") &&
           mac.exists("Applications/DSL Modem/DSL Modem Control.app");
}

// The width in characters of the screen's widest line.
size_t widestLine(const std::string& screen)
{
    std::istringstream lines(screen);
    size_t widest = 0;
    for (std::string line; std::getline(lines, line);) {
        size_t characters = 0;
        for (unsigned char byte : line)
            characters += (byte & 0xC0) != 0x80;
        widest = std::max(widest, characters);
    }
    return widest;
}

// What a run showed: every event that is a page, a text, a caption or a
// button's state.
Events shownEvents(const EmulatedMac& mac)
{
    Events shown;
    for (const std::string& event : mac.events()) {
        for (const char* kind : {"page ", "text ", "insert ", "caption ", "enable ", "disable ", "default "}) {
            if (event.rfind(kind, 0) == 0)
                shown.push_back(event);
        }
    }
    return shown;
}

// Ends the run at the terminal: every process of the volume has ended and
// the terminal is as the shell left it.
void expectTheTerminalGivenBack(EmulatedMac& mac, TmuxTerminal& terminal)
{
    mac.waitForTheRun();
    EXPECT_EQ(terminal.modes(), TmuxTerminal::modesOfAShell);
    EXPECT_TRUE(terminal.modesKeptAfterTheRun());
}

} // namespace

TEST(TerminalRoad, TheWholeInstallationByKeysAloneAcrossTheRelaunch)
{
    EmulatedMac mac("10.2.8");
    writeLongLicence(mac);
    mac.settings = {"PLATFORM_RECORD=" + mac.folder / "record"};
    TmuxTerminal terminal(80, 24);
    terminal.start(mac.commandAtTerminal(mac.installer(), {}));

    ASSERT_TRUE(terminal.waitFor("[> Next <]")) << terminal.screen();
    std::string welcome = terminal.screen();
    for (const char* text : {"F10 Menu", "DSL Modem Installer", "Welcome", "[ Cancel ]",
                             "This program installs the DSL modem drivers and software on Mac OS X."})
        EXPECT_TRUE(shows(welcome, text)) << text << "\n" << welcome;
    // A resize reaches the process the terminal belongs to as a signal, and
    // the relaunched one (below) only as a new size.
    terminal.resize(90, 26);
    EXPECT_TRUE(terminal.waitUntil([](const std::string& screen) { return widestLine(screen) == 90; }));
    terminal.resize(80, 24);
    EXPECT_TRUE(terminal.waitUntil([](const std::string& screen) { return widestLine(screen) == 80; }));
    terminal.press({"Enter"}); // Next: the installer relaunches itself with the right

    ASSERT_TRUE(terminal.waitFor("[> Accept <]")) << terminal.screen();
    EXPECT_TRUE(shows(terminal.screen(), "Clause 1:"));
    EXPECT_FALSE(shows(terminal.screen(), lastClause));
    terminal.press({"NPage", "NPage", "NPage", "NPage", "NPage"});
    ASSERT_TRUE(terminal.waitFor(lastClause)) << terminal.screen();
    EXPECT_FALSE(shows(terminal.screen(), "Clause 1:"));
    terminal.press({"Home"});
    ASSERT_TRUE(terminal.waitFor("Clause 1:")) << terminal.screen();

    // Halfway the terminal grows, then shrinks below what the wizard needs:
    // it says so and takes no key, then it is back.
    terminal.resize(100, 30);
    EXPECT_TRUE(terminal.waitUntil([](const std::string& screen) { return widestLine(screen) == 100; }))
        << terminal.screen();
    terminal.resize(60, 20);
    ASSERT_TRUE(terminal.waitFor("Make the terminal at least 80 columns wide")) << terminal.screen();
    terminal.press({"Enter"});
    terminal.resize(80, 24);
    ASSERT_TRUE(terminal.waitFor("[> Accept <]")) << terminal.screen();
    EXPECT_EQ(widestLine(terminal.screen()), 80u);
    terminal.press({"Enter"}); // Accept

    ASSERT_TRUE(terminal.waitFor("(\xE2\x80\xA2) Restart the computer later")) << terminal.screen();
    EXPECT_TRUE(shows(terminal.screen(), "Installation Complete"));
    terminal.press({"Up"});
    ASSERT_TRUE(terminal.waitFor("(\xE2\x80\xA2) Restart the computer now")) << terminal.screen();
    terminal.press({"Tab"});
    ASSERT_TRUE(terminal.waitFor("[> Cancel <]")) << terminal.screen();
    terminal.press({"Tab"});
    ASSERT_TRUE(terminal.waitFor("[> Finish <]")) << terminal.screen();
    terminal.press({"Space"}); // Finish, restarting now

    EXPECT_EQ(terminal.status(), 0);
    expectTheTerminalGivenBack(mac, terminal);
    EXPECT_EQ(mac.lines("page "), (Events{"page 1", "page 2", "page 3", "page 4"}));
    EXPECT_EQ(mac.processCount(), 2u);
    EXPECT_TRUE(installed(mac));
    EXPECT_TRUE(mac.restarted());

    // The keys recorded replay headless to the same pages and texts.
    EmulatedMac replay("10.2.8");
    writeLongLicence(replay);
    replay.run(replay.installer(), {}, mac.folder.read("record"));
    EXPECT_EQ(shownEvents(replay), shownEvents(mac));
    EXPECT_TRUE(installed(replay));
    EXPECT_TRUE(replay.restarted());
}

// An action script drives the wizard at a terminal as it drives it headless,
// at a pace a person can follow; once it has run out the terminal is the
// person's.
TEST(TerminalRoad, AnActionScriptLeadsWhereItLeadsHeadless)
{
    EmulatedMac headless("10.2.8");
    headless.run(headless.installer(), {}, "click 1051\nclick 1051\n");
    EmulatedMac mac("10.2.8");
    std::ofstream(mac.folder / "actions") << "click 1051\nclick 1051\n";
    mac.settings = {"PLATFORM_UI=text", "PLATFORM_SCRIPT=" + mac.folder / "actions"};
    TmuxTerminal terminal(80, 24);
    terminal.start(mac.commandAtTerminal(mac.installer(), {}));

    ASSERT_TRUE(terminal.waitFor("Installation Complete")) << terminal.screen();
    ASSERT_TRUE(terminal.waitFor("[> Finish <]")) << terminal.screen();
    terminal.press({"Enter"});
    EXPECT_EQ(terminal.status(), 0);
    expectTheTerminalGivenBack(mac, terminal);
    EXPECT_EQ(shownEvents(mac), shownEvents(headless));
    EXPECT_TRUE(installed(mac));
}

TEST(TerminalRoad, TheRemovalThroughTheStagedUninstaller)
{
    EmulatedMac mac("10.2.8");
    mac.run(mac.installer(), {}, headlessInstall);
    ASSERT_TRUE(installed(mac));
    fs::remove(mac.folder / "transcript");
    TmuxTerminal terminal(80, 24);
    terminal.start(mac.commandAtTerminal(mac.uninstaller(), {}));

    ASSERT_TRUE(terminal.waitFor("(\xE2\x80\xA2) Remove the DSL modem software")) << terminal.screen();
    terminal.press({"Down"});
    ASSERT_TRUE(terminal.waitFor("(\xE2\x80\xA2) Keep the DSL modem software")) << terminal.screen();
    terminal.press({"Down"});
    ASSERT_TRUE(terminal.waitFor("(\xE2\x80\xA2) Remove the DSL modem software")) << terminal.screen();
    terminal.press({"Enter"}); // staged, relaunched with the right, removing

    ASSERT_TRUE(terminal.waitFor("Removal Complete")) << terminal.screen();
    ASSERT_TRUE(terminal.waitFor("[> Finish <]")) << terminal.screen();
    terminal.press({"Enter"});

    EXPECT_EQ(terminal.status(), 0);
    expectTheTerminalGivenBack(mac, terminal);
    EXPECT_EQ(mac.lines("page "), (Events{"page 6", "page 7", "page 8"}));
    EXPECT_EQ(mac.processCount(), 2u);
    EXPECT_FALSE(mac.exists("Applications/DSL Modem"));
    EXPECT_FALSE(mac.exists("System/Library/Extensions/DSLModem.kext"));
    EXPECT_TRUE(fs::exists(mac.stagedBundle()));
    EXPECT_FALSE(mac.restarted());
}

// On Mac OS 9 the removal asks to unplug the modem in an alert, from its
// worker, over the wizard's progress page; the key that answers it is not
// taken by the wizard as well.
TEST(TerminalRoad, AnAlertOverTheWizardIsAnsweredByItsOwnKey)
{
    EmulatedMac mac("9.2.2");
    mac.run(mac.installer(), {}, "click 1051\nclick 1051\nclick 1051\n");
    ASSERT_TRUE(fs::exists(mac.uninstaller()));
    fs::remove(mac.folder / "transcript");
    TmuxTerminal terminal(80, 24);
    terminal.start(mac.commandAtTerminal(mac.uninstaller(), {}));

    ASSERT_TRUE(terminal.waitFor("[> Next <]")) << terminal.screen();
    terminal.press({"Enter"});
    ASSERT_TRUE(terminal.waitFor("Please unplug the DSL modem now, then click OK.")) << terminal.screen();
    std::string alert = terminal.screen();
    EXPECT_TRUE(shows(alert, "[> OK <]")) << alert;
    EXPECT_TRUE(shows(alert, "Removing")) << "the wizard beneath the alert\n" << alert;
    terminal.press({"Enter"});

    ASSERT_TRUE(terminal.waitFor("[> Finish <]")) << terminal.screen();
    EXPECT_FALSE(shows(terminal.screen(), "unplug"));
    terminal.press({"Escape"});
    EXPECT_EQ(terminal.status(), 0);
    expectTheTerminalGivenBack(mac, terminal);
    EXPECT_EQ(mac.lines("alert"), Events{"alert \"Please unplug the DSL modem now, then click OK.\""});
    EXPECT_EQ(mac.lines("page "), (Events{"page 6", "page 7", "page 8"}));
    EXPECT_FALSE(mac.restarted());
}

// F10 opens the menu; its About item shows the About box over the wizard.
// Escape closes the box only: the wizard beneath stays on its page, and a
// second Escape is the wizard's.
TEST(TerminalRoad, TheMenuShowsTheAboutBoxOverTheWizard)
{
    EmulatedMac mac("10.2.8");
    TmuxTerminal terminal(80, 24);
    terminal.start(mac.commandAtTerminal(mac.installer(), {}));

    ASSERT_TRUE(terminal.waitFor("[> Next <]")) << terminal.screen();
    terminal.press({"F10"});
    ASSERT_TRUE(terminal.waitFor("Quit   Ctrl+Q")) << terminal.screen();
    EXPECT_TRUE(shows(terminal.screen(), "About\xE2\x80\xA6")) << terminal.screen();
    terminal.press({"Enter"});
    ASSERT_TRUE(terminal.waitFor("Copyright 2003 The DSL Modem Company")) << terminal.screen();
    std::string about = terminal.screen();
    for (const char* text : {"Version ", "Installs the drivers and software of the DSL", "[> Next <]"})
        EXPECT_TRUE(shows(about, text)) << text << "\n" << about;
    EXPECT_FALSE(shows(about, "Quit   Ctrl+Q")) << "the menu closed\n" << about;

    terminal.press({"Escape"});
    ASSERT_TRUE(terminal.waitForNo("Copyright 2003")) << terminal.screen();
    EXPECT_TRUE(shows(terminal.screen(), "Welcome")) << terminal.screen();
    terminal.press({"Escape"});

    EXPECT_EQ(terminal.status(), 0);
    expectTheTerminalGivenBack(mac, terminal);
    EXPECT_EQ(mac.lines("window-"),
              (Events{"window-open 128", "window-open 138", "window-close 138", "window-close 128"}));
    EXPECT_EQ(mac.lines("page "), Events{"page 1"});
}

// However a run at the terminal ends, the shell gets the terminal back as it
// was: cancelled, quit, killed, or ended on an alert with its failure status.
TEST(TerminalRoad, EveryEndingGivesTheTerminalBack)
{
    struct Ending {
        const char* name;
        std::vector<std::string> keys;
        int signal;
        std::string auth;
        const char* alert; // answered with Return once shown
        int status;
    } endings[] = {
        {"Escape cancels", {"Escape"}, 0, "grant", nullptr, 0},
        {"Ctrl-C cancels as Escape does", {"C-c"}, 0, "grant", nullptr, 0},
        {"Quit from the menu", {"F10", "Down", "Enter"}, 0, "grant", nullptr, 0},
        {"Ctrl-Q quits", {"C-q"}, 0, "grant", nullptr, 0},
        {"killed", {}, SIGTERM, "grant", nullptr, 128 + SIGTERM},
        {"aborted", {}, SIGABRT, "grant", nullptr, 128 + SIGABRT},
        {"the right refused", {"Enter"}, 0, "deny", "Authorization failed", 1},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        EmulatedMac mac("10.2.8");
        mac.run(mac.installer(), {}, headlessInstall);
        ASSERT_TRUE(installed(mac));
        fs::remove(mac.folder / "transcript");
        TmuxTerminal terminal(80, 24);
        terminal.start(mac.commandAtTerminal(mac.uninstaller(), {}, ending.auth));
        ASSERT_TRUE(terminal.waitFor("[> Next <]")) << terminal.screen();

        terminal.press(ending.keys);
        if (ending.alert) {
            ASSERT_TRUE(terminal.waitFor(ending.alert)) << terminal.screen();
            terminal.press({"Enter"});
        }
        if (ending.signal) {
            std::string transcript = mac.folder.read("transcript");
            ::kill(std::stoi(transcript.substr(0, transcript.find(' '))), ending.signal);
        }

        EXPECT_EQ(terminal.status(), ending.status);
        expectTheTerminalGivenBack(mac, terminal);
        EXPECT_EQ(mac.lines("page "), Events{"page 6"});
        EXPECT_TRUE(installed(mac));
    }
}

TEST(TerminalRoad, ATerminalSmallerThan80By24IsRefusedWithAMessage)
{
    EmulatedMac mac("10.2.8");
    TmuxTerminal terminal(60, 20);
    terminal.start(mac.commandAtTerminal(mac.installer(), {}));

    EXPECT_EQ(terminal.status(), 2);
    EXPECT_TRUE(terminal.waitFor("The terminal has 60 columns and 20 rows;")) << terminal.screen();
    EXPECT_EQ(mac.lines("window-open"), Events{});
    expectTheTerminalGivenBack(mac, terminal);
}

// A bundle whose texts are Mac OS Roman, at a terminal whose locale is not
// UTF-8: the texts are written as UTF-8 all the same.
TEST(TerminalRoad, MacRomanTextsAreShownAsUtf8WhateverTheLocale)
{
    EmulatedMac mac("10.2.8");
    std::string strings = TempFolder::readFile(bundleFile(mac, "Strings.ini"));
    std::string title = "INSTALL_WELCOME_TITLE = Welcome";
    strings.replace(strings.find(title), title.size(), "INSTALL_WELCOME_TITLE = \x86" "bermodem");
    std::ofstream(bundleFile(mac, "Strings.ini"), std::ios::binary) << strings;
    mac.settings = {"LANG=C", "LC_ALL="};
    TmuxTerminal terminal(80, 24);
    terminal.start(mac.commandAtTerminal(mac.installer(), {}));

    EXPECT_TRUE(terminal.waitFor("\xC3\x9C" "bermodem")) << terminal.screen();
    terminal.press({"Escape"});
    EXPECT_EQ(terminal.status(), 0);
    expectTheTerminalGivenBack(mac, terminal);
}

// A real user with a real password, asked by real sudo on the terminal
// itself: the wizard gives the terminal up while sudo asks, and the
// relaunched process draws in the same terminal.
class SudoAtTheTerminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!user.made())
            GTEST_SKIP() << "making a user with sudo needs root, useradd and sudo";
    }

    // The programs of mac run as the user from now on; the terminal is the
    // user's, as a login makes it.
    std::string asUser(EmulatedMac& mac, const std::string& program, const std::vector<std::string>& arguments)
    {
        std::ofstream(mac.folder / "transcript", std::ios::app);
        ::chmod(mac.folder.path.c_str(), 0755);
        std::string chown = "chown -R " + user.name + ": '" + mac.folder.path + "'";
        EXPECT_EQ(std::system(chown.c_str()), 0);
        mac.user = user.name;
        return "chown " + user.name + " \"$(tty)\"; " + mac.commandAtTerminal(program, arguments, "sudo");
    }

    // Answers each of sudo's prompts with password until the screen shows
    // `until`. The prompts answered stay on the terminal's normal screen,
    // where the next one comes beneath them. Between two prompts the wizard
    // is drawn again only for as long as the command takes, which a look at
    // the screen may miss: each answer is known taken when the wizard shows
    // or the next prompt comes.
    void answerUntil(TmuxTerminal& terminal, const std::string& password, const std::string& until)
    {
        std::string prompt = "password for " + user.name;
        for (int answered = 0; answered < 20; ++answered) {
            ASSERT_TRUE(terminal.waitUntil([&](const std::string& screen) {
                return shows(screen, until) || occurrences(screen, prompt) > answered;
            })) << terminal.screen();
            if (shows(terminal.screen(), until))
                return;
            terminal.type(password);
            terminal.press({"Enter"});
            ASSERT_TRUE(terminal.waitUntil([&](const std::string& screen) {
                return occurrences(screen, prompt) == 0 || occurrences(screen, prompt) > answered + 1;
            })) << "the answer is taken\n"
                << terminal.screen();
        }
        FAIL() << "sudo kept asking\n" << terminal.screen();
    }

    const std::string password = "right password";
    TestUser user{password};
};

TEST_F(SudoAtTheTerminal, TheRemovalGoesOnInTheSameTerminalOnlyWithTheRightPassword)
{
    // typed: nullptr for Ctrl-C at the prompt, which refuses as a wrong
    // password does instead of ending the program.
    struct Case {
        const char* typed;
        const char* shownAfter;
        int status;
        bool removed;
    } cases[] = {
        {"right password", "Removal Complete", 0, true},
        {"wrong password", "Authorization failed", 1, false},
        {nullptr, "Authorization failed", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "Ctrl-C");
        EmulatedMac mac("10.2.8");
        mac.run(mac.installer(), {}, headlessInstall);
        ASSERT_TRUE(installed(mac));
        fs::remove(mac.folder / "transcript");
        TmuxTerminal terminal(80, 24);
        terminal.start(asUser(mac, mac.uninstaller(), {}));

        ASSERT_TRUE(terminal.waitFor("[> Next <]")) << terminal.screen();
        terminal.press({"Enter"});
        ASSERT_TRUE(terminal.waitFor("password for " + user.name)) << terminal.screen();
        EXPECT_FALSE(shows(terminal.screen(), "[> Next <]")) << "the wizard has given the terminal up";
        if (c.typed) {
            terminal.type(c.typed);
            terminal.press({"Enter"});
        } else {
            terminal.press({"C-c"});
        }
        ASSERT_TRUE(terminal.waitFor(c.shownAfter)) << terminal.screen();
        ASSERT_TRUE(terminal.waitFor(c.removed ? "[> Finish <]" : "[> OK <]")) << terminal.screen();
        terminal.press({"Enter"});

        EXPECT_EQ(terminal.status(), c.status);
        expectTheTerminalGivenBack(mac, terminal);
        EXPECT_EQ(mac.processCount(), c.removed ? 2u : 1u);
        EXPECT_EQ(mac.exists("Applications/DSL Modem"), !c.removed);
        EXPECT_EQ(mac.exists("System/Library/Extensions/DSLModem.kext"), !c.removed);
    }
}

// Started at the licence by the user without the right, the installer asks
// for it before each privileged command, with the wizard on the screen: the
// wizard gives the terminal up while sudo asks and is drawn again after.
TEST_F(SudoAtTheTerminal, TheWizardIsSuspendedWhileSudoAsksAndDrawnAgainAfter)
{
    EmulatedMac mac("10.2.8");
    TmuxTerminal terminal(80, 24);
    terminal.start(asUser(mac, mac.installer(), {"2", "INSTALL"}));

    ASSERT_TRUE(terminal.waitFor("[> Accept <]")) << terminal.screen();
    terminal.press({"Enter"});
    ASSERT_TRUE(terminal.waitFor("password for " + user.name)) << terminal.screen();
    EXPECT_FALSE(shows(terminal.screen(), "Installing")) << terminal.screen();
    answerUntil(terminal, password, "Installation Complete");
    EXPECT_EQ(mac.lines("exec ").size(), 4u) << "a prompt for each privileged command";
    ASSERT_TRUE(terminal.waitFor("[> Finish <]")) << terminal.screen();
    terminal.press({"Enter"});

    EXPECT_EQ(terminal.status(), 0);
    expectTheTerminalGivenBack(mac, terminal);
    EXPECT_EQ(mac.lines("page "), (Events{"page 2", "page 3", "page 4"}));
    EXPECT_EQ(mac.lines("auth-denied"), Events{});
    EXPECT_TRUE(installed(mac));
    struct stat driver {};
    ASSERT_EQ(::stat((mac.volume() + "/System/Library/Extensions/DSLModem.kext").c_str(), &driver), 0);
    EXPECT_EQ(driver.st_uid, 0u) << "chown ran with the right";
}
