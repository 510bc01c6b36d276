#include "ui/qt/PasswordDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstdio>

namespace qtui {

PasswordDialog::PasswordDialog(const QString& prompt)
{
    setWindowTitle("Authenticate");
    auto* text = new QLabel("An administrator's password is needed to go on.\n\n" + prompt.trimmed());
    text->setWordWrap(true);
    field = new QLineEdit;
    field->setEchoMode(QLineEdit::Password);
    field->setAccessibleName("Password");
    text->setBuddy(field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setMinimumWidth(380);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(field);
    layout->addWidget(buttons);
    field->setFocus();
}

QString PasswordDialog::password() const
{
    return field->text();
}

int answerPasswordPrompt(const char* prompt)
{
    static int argc = 1;
    static char name[] = "askpass";
    static char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    PasswordDialog dialog(QString::fromUtf8(prompt));
    if (dialog.exec() != QDialog::Accepted)
        return 1;
    QByteArray typed = dialog.password().toUtf8();
    std::fwrite(typed.constData(), 1, size_t(typed.size()), stdout);
    std::fputc('\n', stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace qtui
