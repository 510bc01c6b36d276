/*
 * Checks the complete sequence of events that each wizard panel writes to the transcript when a
 * run starts at a given state with no script. Each PanelCase holds a system version, the installer
 * arguments and the expected events that follow the caption. baseLines and the vector operator+
 * build those lists from the parts every panel shares. The remaining tests feed particular licence
 * files or leave text keys out, and compare only the inserts, the alerts or some events in order.
 */
#include <gtest/gtest.h>

#include "WizardBundle.h"

namespace {

// One row of the parameterised test; name labels the generated instance and is what PrintTo
// prints.
struct PanelCase {
    const char* name;
    // The version picks the panel texts: rows with 10.2.8 expect the _OSX keys and rows with 9.2.2
    // the _OS9 keys.
    const char* systemVersion;
    std::vector<std::string> arguments;
    // What the panel shows, in order, once the window has its caption.
    std::vector<std::string> shown;
};

// These are the lines every panel starts with: its page number, its title key in pane 1003, then
// Cancel in 1050 and Next in 1051, each enabled before its text is set.
std::vector<std::string> baseLines(int page, const std::string& titleKey)
{
    return {"page " + std::to_string(page), "text 1003 \"" + titleKey + "\"", "enable 1050", "text 1050 \"CANCEL\"",
            "enable 1051", "text 1051 \"NEXT\""};
}

// Takes the left list by value, so a chain such as baseLines(...) + more + finishButtons appends
// onto copies and leaves the shared lists unchanged.
std::vector<std::string> operator+(std::vector<std::string> lines, const std::vector<std::string>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// Panels that end a run relabel 1051 as FINISH after the base lines have set it to NEXT.
const std::vector<std::string> finishButtons = {"enable 1050", "text 1050 \"CANCEL\"", "enable 1051",
                                                "text 1051 \"FINISH\""};

// Lets gtest name a failing case by its name rather than by a dump of its bytes.
void PrintTo(const PanelCase& panel, std::ostream* out)
{
    *out << panel.name;
}

class Panels : public ::testing::TestWithParam<PanelCase> {};

} // namespace

TEST_P(Panels, ShowTheirPageTitleTextsAndButtons)
{
    const PanelCase& panel = GetParam();
    WizardBundle bundle(panel.systemVersion);
    bundle.run(panel.arguments);
    std::vector<std::string> events = bundle.events();
    std::vector<std::string> expected = {"window-open 128", "caption \"CAPTION\""};
    // With no script the wizard quits after the first panel and closes window 128; the comparison
    // is exact, so any extra or missing event fails it.
    expected = expected + panel.shown + std::vector<std::string>{"quit", "window-close 128"};
    EXPECT_EQ(events, expected);
}

// The page number in the events is not the starting argument: "5" shows page 10, "6" page 5, "10"
// page 8 and "11" page 9. On the licence panel, the file's text is inserted into pane 1002 before
// 1051 is relabelled ACCEPT.
INSTANTIATE_TEST_SUITE_P(
    Wizard, Panels,
    ::testing::Values(
        PanelCase{"WelcomeOnMacOsX", "10.2.8", {},
                  baseLines(1, "INSTALL_WELCOME_TITLE") +
                      std::vector<std::string>{"text 1011 \"INSTALL_WELCOME_STR1_OSX\"",
                                               "text 1012 \"INSTALL_WELCOME_STR2_OSX\""}},
        PanelCase{"WelcomeOnMacOs9", "9.2.2", {},
                  baseLines(1, "INSTALL_WELCOME_TITLE") +
                      std::vector<std::string>{"text 1011 \"INSTALL_WELCOME_STR1_OS9\"",
                                               "text 1012 \"INSTALL_WELCOME_STR2_OS9\""}},
        PanelCase{"Licence", "10.2.8", {"2", "INSTALL"},
                  baseLines(2, "INSTALL_LICENSE_TITLE") +
                      std::vector<std::string>{"insert 1002 \"Licence\"", "text 1013 \"INSTALL_LICENSE_STR\"",
                                               "enable 1051", "text 1051 \"ACCEPT\""}},
        PanelCase{"InstallReboot", "10.2.8", {"4", "INSTALL"},
                  baseLines(4, "INSTALL_REBOOT_TITLE") +
                      std::vector<std::string>{"text 1015 \"INSTALL_REBOOT_STR\"", "text 1005 \"REBOOT_NOW\"",
                                               "text 1006 \"REBOOT_LATER\""} +
                      finishButtons},
        PanelCase{"InstallFinish", "9.2.2", {"5", "INSTALL"},
                  baseLines(10, "INSTALL_FINISH_TITLE") +
                      std::vector<std::string>{"text 1028 \"INSTALL_FINISH_STR\""} + finishButtons},
        PanelCase{"InstallError", "10.2.8", {"6", "INSTALL"},
                  baseLines(5, "INSTALL_ERR_TITLE") +
                      std::vector<std::string>{"text 1016 \"INSTALL_ERR_STR1\"", "text 1017 \"INSTALL_ERR_STR2\"",
                                               "text 1007 \"\""} +
                      finishButtons},
        PanelCase{"RemoveConfirmOnMacOsX", "10.2.8", {"7", "REMOVE"},
                  baseLines(6, "REMOVE_CONFIRM_TITLE") +
                      std::vector<std::string>{"text 1018 \"REMOVE_CONFIRM_STR1_OSX\"",
                                               "text 1019 \"REMOVE_CONFIRM_STR2_OSX\"",
                                               "text 1008 \"REMOVE_CONFIRM_YES\"", "text 1009 \"REMOVE_CONFIRM_NO\""}},
        PanelCase{"RemoveConfirmOnMacOs9", "9.2.2", {"7", "REMOVE"},
                  baseLines(6, "REMOVE_CONFIRM_TITLE") +
                      std::vector<std::string>{"text 1018 \"REMOVE_CONFIRM_STR1_OS9\"",
                                               "text 1019 \"REMOVE_CONFIRM_STR2_OS9\"",
                                               "text 1008 \"REMOVE_CONFIRM_YES\"", "text 1009 \"REMOVE_CONFIRM_NO\""}},
        PanelCase{"RemoveReboot", "9.2.2", {"10", "REMOVE"},
                  baseLines(8, "REMOVE_REBOOT_TITLE") +
                      std::vector<std::string>{"text 1021 \"REMOVE_REBOOT_STR\"", "text 1005 \"REBOOT_NOW\"",
                                               "text 1006 \"REBOOT_LATER\""} +
                      finishButtons},
        PanelCase{"RemoveError", "10.2.8", {"11", "REMOVE"},
                  baseLines(9, "REMOVE_ERR_TITLE") +
                      std::vector<std::string>{"text 1022 \"REMOVE_ERR_STR1\"", "text 1023 \"REMOVE_ERR_STR2\"",
                                               "text 1007 \"\""} +
                      finishButtons}),
    [](const ::testing::TestParamInfo<PanelCase>& info) { return std::string(info.param.name); });

TEST(LicencePanel, KeepsCarriageReturnsAndLinesEndedByLineFeedsAloneAndNoByteOrderMark)
{
    struct Case {
        std::string bytes;
        std::vector<std::string> inserted;
    };
    // The expectations fix the conversion. A text that contains a carriage return keeps it and
    // turns each line feed into a space ("x\r\ny\r\n" gives "x\r y\r "). A text without one turns
    // each line feed into a carriage return ("x\ny\n\nz" gives "x\ry\r\rz"). A leading byte-order
    // mark is dropped and a NUL byte passes through. An empty text, or one holding only the mark,
    // inserts nothing.
    const Case cases[] = {
        {std::string("x\ny\rz"), {"insert 1002 \"x y\\rz\""}},
        {std::string("x\r\ny\r\n"), {"insert 1002 \"x\\r y\\r \""}},
        {std::string("x\ny\n\nz"), {"insert 1002 \"x\\ry\\r\\rz\""}},
        {std::string(""), {}},
        {std::string("a\0b", 3), {"insert 1002 \"a\\x00b\""}},
        {std::string("\xEF\xBB\xBFx\ny"), {"insert 1002 \"x\\ry\""}}, // a byte-order mark is no part of it
        {std::string("\xEF\xBB\xBF"), {}},
    };
    for (const Case& c : cases) {
        WizardBundle bundle;
        bundle.writeFile("InstallerFiles/license.txt", c.bytes);
        bundle.run({"2", "INSTALL"});
        std::vector<std::string> inserts;
        for (const std::string& event : bundle.events()) {
            // rfind at position 0 matches only events that begin with "insert ".
            if (event.rfind("insert ", 0) == 0)
                inserts.push_back(event);
        }
        EXPECT_EQ(inserts, c.inserted);
        // None of these contents, the empty ones included, raises an alert.
        EXPECT_TRUE(bundle.alerts().empty());
    }
}

TEST(LicencePanel, WithoutTheLicenceFileSaysSoAndStillLetsTheUserAccept)
{
    WizardBundle bundle;
    bundle.removeFile("InstallerFiles/license.txt");
    bundle.run({"2", "INSTALL"});
    EXPECT_EQ(bundle.alerts(), std::vector<std::string>{"\"Could not load license.txt\""});
    // The alert comes first, and the panel still enables 1051 and labels it ACCEPT before the run
    // quits.
    EXPECT_TRUE(containsInOrder(bundle.events(), {"alert \"Could not load license.txt\"", "enable 1051",
                                                  "text 1051 \"ACCEPT\"", "quit"}));
}

TEST(Panels, AMissingTextKeyShowsAnEmptyText)
{
    WizardBundle bundle;
    // Leaving out INSTALL_FINISH_STR and FINISH empties pane 1028 and the label of button 1051 on
    // the finish panel.
    bundle.writeStrings({"INSTALL_FINISH_STR", "FINISH"});
    bundle.run({"5", "INSTALL"});
    EXPECT_TRUE(containsInOrder(bundle.events(), {"text 1028 \"\"", "text 1051 \"\""}));
}
