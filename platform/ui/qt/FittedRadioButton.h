#pragma once
// A radio button whose label is cut with an ellipsis when the button is
// narrower than the label, instead of being clipped mid-letter. The whole
// label stays its accessible name, and its tooltip when it is cut.

#include <QRadioButton>

#include "ui/qt/TextFit.h"

namespace qtui {

class FittedRadioButton : public QRadioButton {
public:
    explicit FittedRadioButton(QWidget* parent);

    void setLabel(const QString& text);
    const QString& label() const { return fullLabel; }
    const TextFit& fit() const { return fitted; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitLabel();

    QString fullLabel;
    TextFit fitted;
};

} // namespace qtui
