/*
 * Checks the layout text parser: blocks of windows, panes and pages with numeric IDs and
 * four-character class IDs, attributes as lists of words, and quoted texts with escapes. Malformed
 * input throws LayoutError whose message names the line, and nesting is capped at 32 levels.
 */
#include <gtest/gtest.h>

#include "tests/support/HostileInputs.h"
#include "ui/LayoutParser.h"

TEST(Layout, ReadsResourcesPanesPagesAndTexts)
{
    // The text uses the escapes \", \x0D and \\, which the parser turns into a quote, a carriage
    // return and a backslash.
    std::vector<LayoutNode> resources = LayoutParser::parse(R"(# a comment
window 128 'Cpel' {
    frame 10 20 300 200
    text "Say \"hi\"\x0D\\"
    pane 1001 'mpvw' {
        page 2 {
            pane 7 'capt' {
                text "on page 2"
            }
        }
    }
}

alert 130 'dlog' {
}
)");
    ASSERT_EQ(resources.size(), 2u);
    const LayoutNode& window = resources[0];
    EXPECT_EQ(window.kind, "window");
    EXPECT_EQ(window.id, 128);
    EXPECT_EQ(window.classID, FOUR_CHAR('C', 'p', 'e', 'l'));
    EXPECT_EQ(window.attributes.at("frame"), (std::vector<std::string>{"10", "20", "300", "200"}));
    // The stored text keeps its opening quote mark but not the closing one, which presumably marks
    // it as quoted text rather than a bare word.
    EXPECT_EQ(window.attributes.at("text").at(0), "\"Say \"hi\"\r\\");
    // The first child of the window is pane 1001 and its first child is page 2; pages are nodes of
    // their own between a pane and its subpanes.
    const LayoutNode& page = window.children.at(0).children.at(0);
    EXPECT_EQ(page.kind, "page");
    EXPECT_EQ(page.id, 2);
    EXPECT_EQ(page.children.at(0).id, 7);
    EXPECT_EQ(resources[1].kind, "alert");
}

TEST(Layout, RejectsMalformedTextNamingTheLine)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // Each message gives the line where the problem was found; an unclosed block is reported at
    // the line that opened it, not at the end of the text.
    const Case cases[] = {
        {"window 128 'Cpel' {\n", "line 1: window block not closed"},
        {"}\n", "line 1: \"}\" without an open block"},
        {"window 128 'Cp' {\n}\n", "line 1: bad class ID 'Cp'"},
        {"frame 1 2 3 4\n", "line 1: attribute outside a block"},
        {"pane 5 'capt' {\n}\n", "line 1: pane outside a window"},
        {"window 128 'Cpel' {\n  window 129 'Cpel' {\n", "line 2: window inside a block"},
        {"window x 'Cpel' {\n}\n", "line 1: expected a number, found \"x\""},
        {"window 128 'Cpel' {\n  text \"open\n}\n", "line 2: text without closing quote"},
    };
    for (const Case& c : cases) {
        try {
            LayoutParser::parse(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const LayoutError& error) {
            EXPECT_EQ(std::string(error.what()), std::string("layout ") + c.message) << c.text;
        }
    }
}

TEST(Layout, RefusesBlocksNestedDeeperThan32NamingTheLine)
{
    EXPECT_EQ(LayoutParser::parse(nestedLayout(32)).size(), 1u);
    for (int depth : {33, 50000}) {
        try {
            LayoutParser::parse(nestedLayout(depth));
            ADD_FAILURE() << "accepted " << depth << " levels";
        } catch (const LayoutError& error) {
            EXPECT_EQ(std::string(error.what()), "layout line 33: blocks nested more than 32 deep") << depth;
        }
    }
}
