#include "ui/qt/FittedLabel.h"

namespace qtui {

FittedLabel::FittedLabel(QWidget* parent)
    : QLabel(parent)
{
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
}

void FittedLabel::setFullText(const QString& text)
{
    whole = text;
    setAccessibleName(text);
    refit();
}

void FittedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    refit();
}

void FittedLabel::refit()
{
    // The lines are drawn as the fit broke them, so that what shows is
    // exactly what was measured.
    fitted = fitText(whole, font(), contentsRect().size());
    if (text() != fitted.shown)
        setText(fitted.shown);
    setToolTip(fitted.isWhole ? QString() : whole);
}

} // namespace qtui
