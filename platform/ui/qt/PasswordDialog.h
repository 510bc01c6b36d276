#pragma once
// The password dialog that stands for the Mac's authorization dialog when
// sudo asks for the administrator right, in the program's language: titled
// with the program's caption, it says that the program needs the right and
// whose password is asked (the person's own, or another user's), and, when
// sudo asks again, that the password given was wrong. A field that hides
// what is typed, OK and Cancel. Return is OK, Escape and the close box are
// Cancel.

#include <QDialog>

class QLineEdit;

namespace qtui {

class PasswordDialog : public QDialog {
public:
    // prompt: what sudo asks with, the name of the user whose password it
    // wants (or a prompt of its own, shown as it is); afterRefusal: the
    // password given before was wrong.
    PasswordDialog(const QString& prompt, bool afterRefusal);

    QString password() const;

private:
    QLineEdit* field;
};

// Shows the dialog for sudo's askpass helper and prints the password with a
// line end on standard output. 0 when it was given, 1 when it was not.
int answerPasswordPrompt(const char* prompt);

} // namespace qtui
