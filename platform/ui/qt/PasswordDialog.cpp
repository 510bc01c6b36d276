/*
 * The sudo askpass dialog and the routine that runs it in a process of its own. PasswordDialog
 * builds the message, the password field and OK/Cancel from PlatformTexts, and adds a bold alert
 * when an earlier attempt was refused. answerPasswordPrompt creates its own QApplication and shows
 * the dialog, taking a screenshot first when PLATFORM_SCREENSHOTS is set. On OK it writes the
 * typed password and a newline to stdout and returns 0; it returns 1 on cancel or when the write
 * cannot be flushed.
 */
#include "ui/qt/PasswordDialog.h"

#include <pwd.h>
#include <unistd.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

#include "core/Askpass.h"
#include "core/PlatformTexts.h"
#include "ui/qt/Accessibility.h"
#include "ui/qt/MacText.h"
#include "ui/qt/Screenshots.h"
#include "ui/qt/WindowView.h"

namespace qtui {

namespace {

constexpr int iconSize = 32;

QString platformText(const char* key, const std::string& value = {})
{
    return fromMacText(platform::PlatformTexts::text(key, {value}));
}

bool isUser(const std::string& name)
{
    // A name counts as a user only when the password database has an entry for it.
    return !name.empty() && ::getpwnam(name.c_str()) != nullptr;
}

std::string ownUserName()
{
    const passwd* own = ::getpwuid(::getuid());
    // Empty when the current user ID has no entry.
    return own ? own->pw_name : "";
}

// Whose password is asked: the person's own, another user's, or what sudo
// itself asks.
QString whosePassword(const QString& prompt)
{
    // Example: the prompt " root " is trimmed to "root". If that user exists and is not the
    // current user, PASSWORD_OTHER is shown with "root". A prompt that is not a user name is shown
    // as it is, trimmed.
    std::string user = prompt.trimmed().toStdString();
    if (!isUser(user))
        return prompt.trimmed();
    return platformText(user == ownUserName() ? "PASSWORD_OWN" : "PASSWORD_OTHER", user);
}

std::string captionBytes()
{
    // The caption from PlatformTexts is used when there is one, else the Qt program caption.
    std::string caption = platform::PlatformTexts::programCaption();
    return caption.empty() ? programCaption().toStdString() : caption;
}

QLabel* wrapped(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

PasswordDialog::PasswordDialog(const QString& prompt, bool afterRefusal)
{
    setWindowTitle(programCaption());
    QString needed = platformText("PASSWORD_NEEDED", captionBytes());
    QString whose = whosePassword(prompt);
    // Screen readers get both message lines as the dialog's description.
    setAccessibleDescription(needed + ' ' + whose);

    auto* icon = new QLabel;
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(iconSize));
    auto* texts = new QVBoxLayout;
    texts->addWidget(wrapped(needed));
    texts->addWidget(wrapped(whose));
    auto* message = new QHBoxLayout;
    message->addWidget(icon, 0, Qt::AlignTop);
    message->addLayout(texts, 1);

    field = new QLineEdit;
    field->setEchoMode(QLineEdit::Password);
    auto* label = new QLabel(platformText("PASSWORD_LABEL"));
    // The buddy lets the label's mnemonic focus the field, and the label text becomes the field's
    // accessible name.
    label->setBuddy(field);
    field->setAccessibleName(label->text());
    auto* entry = new QHBoxLayout;
    entry->addWidget(label);
    entry->addWidget(field, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(platformText("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(platformText("CANCEL"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(message);
    if (afterRefusal) {
        // Said in the dialog, where the person looks, and read with the field.
        auto* wrong = wrapped(platformText("PASSWORD_WRONG"));
        QFont bold = wrong->font();
        bold.setBold(true);
        wrong->setFont(bold);
        setAccessibleRole(*wrong, QAccessible::AlertMessage);
        wrong->setAccessibleName(wrong->text());
        field->setAccessibleDescription(wrong->text());
        layout->addWidget(wrong);
    }
    layout->addLayout(entry);
    layout->addWidget(buttons);
    // The field has the focus, so typing starts at once.
    field->setFocus();
}

QString PasswordDialog::password() const
{
    return field->text();
}

int answerPasswordPrompt(const char* prompt)
{
    // Static, because QApplication keeps references to argc and argv for as long as it exists.
    static int argc = 1;
    static char name[] = "askpass";
    static char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    installAccessibleInterfaces();
    platform::PlatformTexts::takeFromEnvironment();
    bool afterRefusal = platform::Askpass::askedBefore(prompt);
    PasswordDialog dialog(QString::fromUtf8(prompt), afterRefusal);
    dialog.show();
    // Lets the dialog lay out and paint before any screenshot, without taking keyboard or mouse
    // input yet.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Only asked for pictures is the helper bound by the program's settings.
    if (std::getenv("PLATFORM_SCREENSHOTS"))
        Screenshots().take(dialog, afterRefusal ? "password-wrong" : "password");
    // Anything but OK returns 1 and writes nothing.
    if (dialog.exec() != QDialog::Accepted)
        return 1;
    QByteArray typed = dialog.password().toUtf8();
    std::fwrite(typed.constData(), 1, size_t(typed.size()), stdout);
    std::fputc('\n', stdout);
    // Success is reported only when the password actually reached stdout.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace qtui
