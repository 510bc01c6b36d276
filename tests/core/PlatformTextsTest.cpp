// The platform's own texts: from the program's source where it has them,
// else English, with the values put in; handed over to a helper process
// through its environment; and the askpass helper's note of the prompts it
// showed, which tells a second asking after a wrong password.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "core/Askpass.h"
#include "core/PlatformTexts.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

using platform::PlatformTexts;

namespace {

std::optional<std::string> germanText(const char* key)
{
    static const std::map<std::string, std::string> texts = {
        {"MENU_QUIT", "Beenden"},
        {"PASSWORD_OWN", "Geben Sie Ihr eigenes Kennwort ein (Benutzer ^0)."},
        {"PASSWORD_WRONG", "Das Kennwort war falsch.\nNoch einmal."},
    };
    auto found = texts.find(key);
    return found == texts.end() ? std::nullopt : std::optional<std::string>(found->second);
}

class PlatformTextsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        PlatformTexts::setSource(nullptr);
        PlatformTexts::setProgramCaption("");
    }
};

} // namespace

TEST_F(PlatformTextsTest, TakesTheSourcesTextElseEnglishWithTheValuesPutIn)
{
    struct Case {
        bool german;
        const char* key;
        std::vector<std::string> values;
        std::string expected;
    } cases[] = {
        {false, "MENU_QUIT", {}, "Quit"},
        {true, "MENU_QUIT", {}, "Beenden"},
        {true, "MENU_ABOUT", {}, "About…"}, // a key the source does not have
        {true, "PASSWORD_OWN", {"anna"}, "Geben Sie Ihr eigenes Kennwort ein (Benutzer anna)."},
        {false, "PASSWORD_NEEDED", {"Modem ^1 100%"}, "Modem ^1 100% needs the administrator right to go on."},
        {false, "MENU_TITLE", {}, "^0"}, // a value not given stays as it is written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.german ? " in German" : " in English"));
        PlatformTexts::setSource(c.german ? &germanText : nullptr);
        EXPECT_EQ(PlatformTexts::text(c.key, c.values), c.expected);
    }
}

TEST_F(PlatformTextsTest, AHelperProcessGetsTheTextsAndTheCaptionThroughItsEnvironment)
{
    PlatformTexts::setSource(&germanText);
    PlatformTexts::setProgramCaption("Übermodem Installationsprogramm");
    std::vector<std::string> handed = PlatformTexts::forHelper();

    // The helper's side: a fresh process has neither a source nor a caption.
    PlatformTexts::setSource(nullptr);
    PlatformTexts::setProgramCaption("");
    ScopedEnv env;
    for (const std::string& entry : handed)
        env.set(entry.substr(0, entry.find('=')), entry.substr(entry.find('=') + 1));
    PlatformTexts::takeFromEnvironment();

    EXPECT_EQ(PlatformTexts::programCaption(), "Übermodem Installationsprogramm");
    EXPECT_EQ(PlatformTexts::text("MENU_QUIT"), "Beenden");
    EXPECT_EQ(PlatformTexts::text("PASSWORD_OWN", {"anna"}), "Geben Sie Ihr eigenes Kennwort ein (Benutzer anna).");
    EXPECT_EQ(PlatformTexts::text("PASSWORD_WRONG"), "The password was wrong. Please try again.")
        << "a text with a line end is not handed over";
    EXPECT_EQ(PlatformTexts::text("MENU_ABOUT"), "About…");
}

TEST(Askpass, APromptShownBeforeInTheSameAskingIsAskedAgain)
{
    ScopedEnv env;
    TempFolder folder;
    env.set("XDG_RUNTIME_DIR", folder.path);
    std::vector<std::string> entries;
    {
        platform::Askpass::Prompting prompting;
        entries = prompting.environment("/opt/Installer");
        for (const std::string& entry : entries)
            env.set(entry.substr(0, entry.find('=')), entry.substr(entry.find('=') + 1));
        EXPECT_EQ(std::string(std::getenv("SUDO_ASKPASS")), "/opt/Installer");

        EXPECT_FALSE(platform::Askpass::askedBefore("anna"));
        EXPECT_FALSE(platform::Askpass::askedBefore("Verification code: ")) << "another question of the same asking";
        EXPECT_TRUE(platform::Askpass::askedBefore("anna")) << "sudo asks again after a wrong password";
        EXPECT_FALSE(platform::Askpass::askedBefore("ann"));
        EXPECT_TRUE(platform::Askpass::askedBefore("anna"));
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path)) << "the asking leaves nothing behind";
    EXPECT_FALSE(platform::Askpass::askedBefore("anna")) << "a new asking starts afresh";
}
