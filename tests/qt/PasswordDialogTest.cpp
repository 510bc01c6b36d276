// The password dialog that sudo's askpass helper shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "ui/qt/PasswordDialog.h"

namespace {

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "qt_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

} // namespace

TEST(PasswordDialogTest, ReturnGivesWhatWasTypedAndEscapeGivesNothing)
{
    ensureApplication();
    struct Case {
        Qt::Key key;
        int result;
    } cases[] = {{Qt::Key_Return, QDialog::Accepted}, {Qt::Key_Escape, QDialog::Rejected}};
    const QString typed = "pa ss=word\"'";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        qtui::PasswordDialog dialog("[sudo] password for alice: ", false);
        dialog.show();
        auto* field = dialog.findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(dialog.findChild<QLabel*>()->text().contains("[sudo] password for alice:"));

        QTest::keyClicks(field, typed);
        EXPECT_EQ(field->text(), typed);
        EXPECT_FALSE(field->displayText().contains("ss=")) << "the password shows";
        QTest::keyClick(field, c.key);

        EXPECT_EQ(dialog.result(), c.result);
        EXPECT_FALSE(dialog.isVisible());
        if (c.result == QDialog::Accepted) {
            EXPECT_EQ(dialog.password(), typed);
        }
    }
}
