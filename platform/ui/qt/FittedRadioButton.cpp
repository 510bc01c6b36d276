#include "ui/qt/FittedRadioButton.h"

#include <QStyle>
#include <QStyleOptionButton>

namespace qtui {

namespace {

// Text is measured in whole pixels but drawn in fractions of one.
constexpr int textSlack = 2;

} // namespace

FittedRadioButton::FittedRadioButton(QWidget* parent)
    : QRadioButton(parent)
{
}

void FittedRadioButton::setLabel(const QString& text)
{
    fullLabel = text;
    setAccessibleName(text);
    fitLabel();
}

void FittedRadioButton::resizeEvent(QResizeEvent* event)
{
    QRadioButton::resizeEvent(event);
    fitLabel();
}

void FittedRadioButton::fitLabel()
{
    ensurePolished(); // the style's font and indicator, also before the button is first shown
    QStyleOptionButton option;
    initStyleOption(&option);
    int room = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this).width() - textSlack;
    fitted = fitLine(fullLabel, font(), room);
    if (text() != fitted.shown)
        setText(fitted.shown);
    setToolTip(fitted.isWhole ? QString() : fullLabel);
}

} // namespace qtui
