#pragma once
// The password dialog that stands for the Mac's authorization dialog when
// sudo asks for the administrator right: the prompt sudo gives, a field that
// hides what is typed, OK and Cancel. Return is OK, Escape and the close box
// are Cancel.

#include <QDialog>

class QLineEdit;

namespace qtui {

class PasswordDialog : public QDialog {
public:
    explicit PasswordDialog(const QString& prompt);

    QString password() const;

private:
    QLineEdit* field;
};

// Shows the dialog for sudo's askpass helper and prints the password with a
// line end on standard output. 0 when it was given, 1 when it was not.
int answerPasswordPrompt(const char* prompt);

} // namespace qtui
