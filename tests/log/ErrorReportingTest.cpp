/*
 * Checks two error paths. An XPel exception formats its message printf-style and keeps at most 511
 * characters of it. Run headless, messageBox writes each alert to the transcript as the process
 * id, the word alert and the quoted text, cut to 255 characters.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

#include "log/MessageBox.h"
#include "log/XPel.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

TEST(XPel, CarriesItsFormattedMessage)
{
    try {
        throw XPel("Can't copy %s to %s", "a", "b");
    } catch (const XPel& error) {
        EXPECT_STREQ(error.getMessage(), "Can't copy a to b");
    }
    std::string huge(2000, 'x');
    XPel bounded("%s", huge.c_str());
    EXPECT_EQ(std::string(bounded.getMessage()), huge.substr(0, 511));
}

TEST(MessageBox, ShowsAtMost255CharactersInTheNoteAlert)
{
    TempFolder folder;
    ScopedEnv env;
    env.set("PLATFORM_UI", "headless");
    env.set("PLATFORM_SCRIPT", folder / "script");
    env.set("PLATFORM_TRANSCRIPT", folder / "transcript");
    std::ofstream(folder / "script").flush();
    std::string text(300, 'm');
    messageBox("%s", text.c_str());
    messageBox("Installation %s", "failed");

    std::string pid = std::to_string(getpid());
    // The 300-character text comes out as exactly 255 'm's, and the second alert shows its format
    // argument filled in.
    EXPECT_EQ(folder.read("transcript"), pid + " alert \"" + std::string(255, 'm') + "\"\n" + pid +
                                             " alert \"Installation failed\"\n");
}
