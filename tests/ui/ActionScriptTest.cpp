/*
 * Checks the script of input actions: takeNext hands out the file's next action line and rewrites
 * the file as it goes, parse and format turn action words into input events and back, and record
 * appends to the file named by PLATFORM_RECORD only the input that some action word can express.
 */
#include <gtest/gtest.h>

#include "WriteFile.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "ui/ActionScript.h"

TEST(ActionScript, TakesActionsFromTheHeadOfTheFileSkippingCommentsAndBlankLines)
{
    TempFolder folder;
    std::string path = writeFile(folder, "script", "# start\n\nclick 1051\n  key tab  \ncommand 4\n");
    ActionScript script(path);
    EXPECT_EQ(script.takeNext(), "click 1051");
    // The three lines before "key tab" ("# start", the blank line and "click 1051") take 8 + 1 +
    // 11 = 20 bytes, and each byte becomes a newline, so the file keeps its length and what is
    // left keeps its place.
    EXPECT_EQ(folder.read("script"), std::string(20, '\n') + "  key tab  \ncommand 4\n")
        << "the lines taken are left empty";
    EXPECT_EQ(script.takeNext(), "key tab");
    // After "key tab" the used part is 20 + 12 = 32 bytes and the rest, "command 4\n", is 10, so
    // the rest is copied to the head and the file shrinks.
    EXPECT_EQ(folder.read("script"), "command 4\n") << "the rest is moved to the head once it is the smaller part";
    EXPECT_EQ(script.takeNext(), "command 4");
    EXPECT_EQ(folder.read("script"), "");
    EXPECT_EQ(script.takeNext(), std::nullopt);
    // A script file that does not exist reads as having no actions, not as an error.
    EXPECT_EQ(ActionScript(folder / "missing").takeNext(), std::nullopt);
}

TEST(ActionScript, ParsesEveryActionAndRefusesOthers)
{
    struct Case {
        const char* line;
        InputEvent::Kind kind;
        // Which member of InputEvent the expected number is compared with depends on the kind, as
        // chosen below.
        SInt32 number; // pane ID, character code or command
    };
    const Case actions[] = {
        {"click 1051", InputEvent::Kind::Click, 1051}, {"key return", InputEvent::Kind::Key, 13},
        {"key enter", InputEvent::Kind::Key, 3},       {"key tab", InputEvent::Kind::Key, 9},
        {"key escape", InputEvent::Kind::Key, 27},     {"command 1", InputEvent::Kind::Command, 1},
        {"quit", InputEvent::Kind::Command, cmd_Quit},
    };
    for (const Case& c : actions) {
        std::optional<InputEvent> input = ActionScript::parse(c.line);
        ASSERT_TRUE(input) << c.line;
        // Formatting a parsed action gives back the same text, so recording and replaying
        // round-trip.
        EXPECT_EQ(ActionScript::format(*input), c.line) << "recorded as it is written";
        EXPECT_EQ(input->kind, c.kind) << c.line;
        SInt32 number = c.kind == InputEvent::Kind::Click ? input->paneID
                        : c.kind == InputEvent::Kind::Key ? SInt32(input->event.message)
                                                          : input->command;
        EXPECT_EQ(number, c.number) << c.line;
        if (c.kind == InputEvent::Kind::Key) {
            EXPECT_EQ(input->event.what, keyDown);
        }
    }
    // The last three numbers lie outside the signed 32-bit range, so a parser that wrapped them
    // around would wrongly accept them.
    for (const char* wrong : {"click", "click x", "key space", "press 3", "quit now", "command 1 2", "click 4294968301",
                             "command -2147483649", "click 99999999999999999999"})
        EXPECT_FALSE(ActionScript::parse(wrong)) << wrong;
}

TEST(ActionScript, RecordsInputThatAnActionStandsForAndNothingElse)
{
    TempFolder folder;
    ScopedEnv env;
    env.set("PLATFORM_RECORD", folder / "recorded");
    InputEvent repeated = InputEvent::key(13, autoKey);
    // A space, character 31 and an auto-repeated key have no action word, so none of them is
    // recorded; the About command is written by its number, as "command 1".
    for (const InputEvent& input : {InputEvent::click(1005), InputEvent::key(' '), InputEvent::key(31), repeated,
                                    InputEvent::menuCommand(cmd_About), InputEvent::key(27)})
        ActionScript::record(input);
    EXPECT_EQ(folder.read("recorded"), "click 1005\ncommand 1\nkey escape\n");
}
