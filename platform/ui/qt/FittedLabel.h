#pragma once
// A static text that shows as much of its text as its box holds: wrapped
// into lines, and when that is not enough cut after the last line that fits,
// which ends in an ellipsis. The whole text stays its accessible name, and
// its tooltip when it is cut.

#include <QLabel>

#include "ui/qt/TextFit.h"

namespace qtui {

class FittedLabel : public QLabel {
public:
    explicit FittedLabel(QWidget* parent);

    // The text, fitted to the present size and font.
    void setFullText(const QString& text);
    const QString& fullText() const { return whole; }
    const TextFit& fit() const { return fitted; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refit();

    QString whole;
    TextFit fitted;
};

} // namespace qtui
