/*
 * Builds the modal note alert from the alert layout in the application resources, or as a plain
 * note with an icon, the text and an OK button when that layout is missing or fails to build. A
 * layout build places a push button or caption for each child and replaces "^0" with the message.
 * It then grows each fitted caption that cannot show its whole text and fits the button rows. Any
 * button, and Return, Enter or Escape, accepts the dialog.
 */
#include "ui/qt/AlertDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include <cstdio>
#include <optional>

#include "ui/ApplicationResources.h"
#include "ui/LPushButton.h"
#include "ui/LCaption.h"
#include "ui/LStream.h"
#include "ui/LayoutParser.h"
#include "ui/qt/MacText.h"
#include "ui/qt/ButtonRows.h"
#include "ui/qt/FittedLabel.h"
#include "ui/qt/PaneWidgets.h"
#include "ui/qt/WindowView.h"

namespace qtui {

namespace {

constexpr int noteIconSize = 32;

std::optional<LayoutNode> alertLayout(SInt16 alertID)
{
    try {
        return ApplicationResources::find("alert", alertID);
    } catch (const LayoutError& error) {
        // A lookup failure is reported on stderr and treated like a missing layout, so the plain
        // note is used.
        std::fprintf(stderr, "Alert %d: %s\n", alertID, error.what());
        return std::nullopt;
    }
}

QRect frameOf(const LStream& stream)
{
    // The four "frame" values become x, y, width and height, each 0 when absent.
    return QRect(stream.number("frame", 0, 0), stream.number("frame", 1, 0), stream.number("frame", 2, 0),
                 stream.number("frame", 3, 0));
}

QLabel* noteIcon(QWidget* parent)
{
    auto* icon = new QLabel(parent);
    icon->setPixmap(parent->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(noteIconSize));
    return icon;
}

} // namespace

AlertDialog::AlertDialog(SInt16 alertID, const std::string& text)
{
    setModal(true);
    QString shown = fromMacText(text);
    std::optional<LayoutNode> layout = alertLayout(alertID);
    if (layout) {
        try {
            buildFromLayout(*layout, shown);
            return;
        } catch (const LayoutError& error) {
            std::fprintf(stderr, "Alert %d: %s\n", alertID, error.what());
            // Widgets left by the failed build are deleted before the plain note adds its own, so
            // the two builds never mix.
            qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        }
    }
    buildPlain(shown);
}

void AlertDialog::buildFromLayout(const LayoutNode& layout, const QString& text)
{
    LStream window(layout);
    // The window's own text, with "^0" replaced, is the title; an empty one falls back to the
    // program caption.
    QString title = fromMacText(window.text("text")).replace("^0", text);
    setWindowTitle(title.isEmpty() ? programCaption() : title);
    QRect frame = frameOf(window);
    setFixedSize(frame.size());
    noteIcon(this)->setGeometry(12, 12, noteIconSize, noteIconSize);
    for (const LayoutNode& item : layout.children) {
        LStream stream(item);
        QString itemText = fromMacText(stream.text("text")).replace("^0", text);
        // Only push buttons and captions are built; children of any other class are ignored.
        if (item.classID == LPushButton::class_ID) {
            auto* button = new MarkedPushButton(this);
            button->setLabel(itemText);
            button->setMarked(stream.has("default"));
            button->setGeometry(frameOf(stream));
            connect(button, &QPushButton::clicked, this, &QDialog::accept);
        } else if (item.classID == LCaption::class_ID) {
            auto* caption = new FittedLabel(this);
            caption->setGeometry(frameOf(stream));
            caption->setFullText(itemText);
        }
    }
    // Our widget classes are told apart by their C++ type: Qt knows them as QLabel.
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (auto* caption = dynamic_cast<FittedLabel*>(label))
            growToShowWhole(*caption);
    }
    fitButtonRows(*this);
}

void AlertDialog::growToShowWhole(FittedLabel& caption)
{
    // A message is never cut: the alert grows by what its text lacks, and
    // what stands below the text moves down with the alert's bottom.
    int lacking = caption.fit().heightNeeded - caption.contentsRect().height();
    if (caption.fit().isWhole || lacking <= 0)
        return;
    int below = caption.geometry().bottom();
    for (QWidget* item : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Compares with the caption's bottom edge, so widgets beside the caption stay where they
        // are.
        if (item->y() > below)
            item->move(item->x(), item->y() + lacking);
    }
    caption.resize(caption.width(), caption.height() + lacking);
    setFixedSize(width(), height() + lacking);
    // Setting the same text again refits it to the enlarged caption.
    caption.setFullText(caption.fullText());
}

void AlertDialog::buildPlain(const QString& text)
{
    setWindowTitle(programCaption());
    auto* rows = new QVBoxLayout(this);
    auto* message = new QHBoxLayout;
    message->addWidget(noteIcon(this), 0, Qt::AlignTop);
    auto* caption = new QLabel(text, this);
    caption->setWordWrap(true);
    caption->setTextFormat(Qt::PlainText);
    caption->setMinimumWidth(280);
    message->addWidget(caption, 1);
    rows->addLayout(message);
    auto* ok = new MarkedPushButton(this);
    ok->setLabel("OK");
    ok->setMarked(true);
    ok->setMinimumWidth(90);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    rows->addWidget(ok, 0, Qt::AlignRight);
}

void AlertDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Only the first press of a held key accepts; its repeats are ignored.
        if (!event->isAutoRepeat())
            accept();
        break;
    // Other keys are not passed to QDialog, so none of its built-in key handling runs.
    default:
        break;
    }
}

} // namespace qtui
