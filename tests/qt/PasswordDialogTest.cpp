// The password dialog that sudo's askpass helper shows: what it says, in
// the bundle's language or in English, and what it gives back.

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <map>
#include <optional>

#include "core/PlatformTexts.h"
#include "ui/qt/PasswordDialog.h"

namespace {

// QApplication keeps using argc and argv for its whole life, so they are static here. Only the
// first call creates the application, and it is never deleted.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "qt_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

// Serves the German text for a key, and nullopt for any key not in the map. In the expected texts,
// ^0 is replaced by the program caption or the user name.
std::optional<std::string> germanText(const char* key)
{
    static const std::map<std::string, std::string> texts = {
        {"PASSWORD_NEEDED", "^0 braucht das Recht eines Administrators."},
        {"PASSWORD_OWN", "Geben Sie dazu Ihr eigenes Kennwort ein, das des Benutzers ^0."},
        {"PASSWORD_OTHER", "Geben Sie dazu das Kennwort des Benutzers ^0 ein."},
        {"PASSWORD_LABEL", "Kennwort:"},
        {"PASSWORD_WRONG", "Das Kennwort war falsch. Bitte versuchen Sie es noch einmal."},
        {"OK", "OK"},
        {"CANCEL", "Abbrechen"},
    };
    auto found = texts.find(key);
    return found == texts.end() ? std::nullopt : std::optional<std::string>(found->second);
}

std::string ownUserName()
{
    // Looks up the user the test runs as in the password database.
    return ::getpwuid(::getuid())->pw_name;
}

// Another user of this machine than the one the test runs as.
std::string otherUserName()
{
    // If the test runs as root, the other user is nobody; otherwise it is root.
    return ownUserName() == "root" ? "nobody" : "root";
}

// Everything the dialog shows, as one text: title, labels, buttons.
QString shownTexts(qtui::PasswordDialog& dialog)
{
    // The title comes first, then each label with text, then each button, all joined with " | ".
    // Empty labels are skipped, so a blank label adds no extra separator.
    QStringList texts = {dialog.windowTitle()};
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            texts << label->text();
    }
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        texts << button->text();
    return texts.join(" | ");
}

// The texts source and the program caption are process-wide settings. TearDown() clears them so
// that one test's German source or caption does not reach the next test.
class PasswordDialogTest : public ::testing::Test {
protected:
    void SetUp() override { ensureApplication(); }
    void TearDown() override
    {
        platform::PlatformTexts::setSource(nullptr);
        platform::PlatformTexts::setProgramCaption("");
    }
};

} // namespace

TEST_F(PasswordDialogTest, NamesTheProgramAndWhosePasswordAndAWrongOneInTheBundlesLanguage)
{
    struct Case {
        const char* name;
        bool german;
        std::string prompt;
        bool afterRefusal;
        QString expected;
    };
    const std::string own = ownUserName();
    const std::string other = otherUserName();
    // A user name as the prompt gives the own-password or other-user sentence. Any other prompt,
    // such as sudo's "Verification code: ", is shown as it is, in place of that sentence. The
    // wrong-password line appears only when afterRefusal is set.
    const Case cases[] = {
        {"English, the person's own", false, own, false,
         QString::fromStdString("Modem Installer | Modem Installer needs the administrator right to go on. | To allow "
                                "it, type your own password, the password of the user " +
                                own + ". | Password: | OK | Cancel")},
        {"English, another user's, after a wrong one", false, other, true,
         QString::fromStdString("Modem Installer | Modem Installer needs the administrator right to go on. | To allow "
                                "it, type the password of the user " +
                                other + ". | The password was wrong. Please try again. | Password: | OK | Cancel")},
        {"German, the person's own, after a wrong one", true, own, true,
         QString::fromStdString("Modem Installer | Modem Installer braucht das Recht eines Administrators. | Geben Sie "
                                "dazu Ihr eigenes Kennwort ein, das des Benutzers " +
                                own +
                                ". | Das Kennwort war falsch. Bitte versuchen Sie es noch einmal. | Kennwort: | OK | "
                                "Abbrechen")},
        {"a question of sudo's own", false, "Verification code: ", false,
         "Modem Installer | Modem Installer needs the administrator right to go on. | Verification code: | Password: "
         "| OK | Cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::PlatformTexts::setSource(c.german ? &germanText : nullptr);
        platform::PlatformTexts::setProgramCaption("Modem Installer");
        // The source and caption are set before the dialog is built, and the expected texts come
        // out in that language.
        qtui::PasswordDialog dialog(QString::fromStdString(c.prompt), c.afterRefusal);
        dialog.show();
        // Waiting until the window is active makes the focus check below mean something.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_EQ(shownTexts(dialog), c.expected);
        auto* field = dialog.findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(field->hasFocus());
        QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(field);
        // The field's accessible name is the label text. Its description is empty unless the
        // dialog follows a refusal.
        EXPECT_EQ(heard->text(QAccessible::Name), c.german ? "Kennwort:" : "Password:");
        EXPECT_EQ(heard->text(QAccessible::Description).isEmpty(), !c.afterRefusal)
            << "the field is heard with the word that the password was wrong";
    }
}

TEST_F(PasswordDialogTest, ReturnGivesWhatWasTypedAndEscapeGivesNothing)
{
    struct Case {
        Qt::Key key;
        int result;
    } cases[] = {{Qt::Key_Return, QDialog::Accepted}, {Qt::Key_Escape, QDialog::Rejected}};
    // The typed text includes a space, an equals sign and both quote marks, and it must come back
    // unchanged.
    const QString typed = "pa ss=word\"'";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        qtui::PasswordDialog dialog(QString::fromStdString(ownUserName()), false);
        dialog.show();
        auto* field = dialog.findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);

        QTest::keyClicks(field, typed);
        EXPECT_EQ(field->text(), typed);
        // The display text must not show the typed characters.
        EXPECT_FALSE(field->displayText().contains("ss=")) << "the password shows";
        QTest::keyClick(field, c.key);

        // Return accepts and Escape rejects, and either way the dialog must hide. Only an accepted
        // dialog is asked for the password.
        EXPECT_EQ(dialog.result(), c.result);
        EXPECT_FALSE(dialog.isVisible());
        if (c.result == QDialog::Accepted) {
            EXPECT_EQ(dialog.password(), typed);
        }
    }
}
