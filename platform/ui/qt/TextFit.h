#pragma once
// How a text fits the room a widget gives it: wrapped into the lines of a
// box, or on one line. What does not fit is cut after the last whole line
// and the last line ends in an ellipsis; nothing is ever cut mid-letter.
// The windows draw the fitted text, and the bundle builder reports from the
// same fit what a vendor's text loses.

#include <QFont>
#include <QSize>
#include <QString>

namespace qtui {

struct TextFit {
    // As drawn: the lines that show, each ended by a line feed where the
    // text wraps, the last one ended in an ellipsis when the text is cut.
    QString shown;
    int linesShown = 1;
    int linesNeeded = 1;
    // The height of all the lines the whole text needs, in pixels.
    int heightNeeded = 0;
    // How many characters from the text's start show in full.
    qsizetype charactersShown = 0;
    bool isWhole = true;
};

// The text wrapped at word boundaries (or anywhere in a word longer than a
// line) into lines of the box's width, as many as the box's height holds
// (the first always shows). A line feed in the text ends a line.
TextFit fitText(const QString& text, const QFont& font, const QSize& box);
// The text on one line of that width.
TextFit fitLine(const QString& text, const QFont& font, int width);

} // namespace qtui
