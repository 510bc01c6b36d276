/*
 * Measures how text fits a widget's room. fitText lays the text out with QTextLayout at the box's
 * width to learn its lines, counts how many fit the box's height, and builds the shown string from
 * those lines, eliding the last one when more follow. fitLine only elides to one line. Both count
 * the characters that show in full through charactersShownOf.
 */
#include "ui/qt/TextFit.h"

#include <QFontMetrics>
#include <QTextLayout>

#include <cmath>
#include <vector>

namespace qtui {

namespace {

constexpr QChar ellipsis(0x2026);

// The characters from the start of text that show in full in shown, a
// start of text that may end in an ellipsis.
qsizetype charactersShownOf(const QString& shown, const QString& text)
{
    if (shown == text)
        return text.size();
    // The ellipsis stands in for what is cut, so it is not counted: "Hello wo…" for "Hello world"
    // gives 8.
    return shown.endsWith(ellipsis) ? shown.size() - 1 : shown.size();
}

struct LaidLine {
    qsizetype start;
    qsizetype length;
};

} // namespace

TextFit fitText(const QString& text, const QFont& font, const QSize& box)
{
    QString laid = text;
    // QTextLayout ends a line at a line separator; swapping one character for one keeps positions
    // in laid and text the same.
    laid.replace(QChar('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<LaidLine> lines;
    int room = 0; // lines that the box's height holds
    qreal height = 0;
    qreal heightNeeded = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        lines.push_back({line.textStart(), line.textLength()});
        heightNeeded += line.height();
        // room grows only while lines keep fitting one after another: the first line always
        // counts, and each later one counts only if the height so far plus its own stays within
        // the box. With 16-pixel lines and a box 40 high, room stops at 2 (32, then 48 > 40).
        if (room + 1 == int(lines.size()) && (room == 0 || height + line.height() <= box.height())) {
            height += line.height();
            ++room;
        }
    }
    layout.endLayout();

    TextFit fit;
    fit.heightNeeded = int(std::ceil(heightNeeded));
    fit.linesNeeded = std::max(1, int(lines.size()));
    // An empty text lays out no lines yet still counts as one line needed and one shown.
    fit.linesShown = std::min(fit.linesNeeded, std::max(room, 1));
    for (int at = 0; at < fit.linesShown && at < int(lines.size()); ++at) {
        bool last = at + 1 == fit.linesShown;
        if (last && fit.linesShown < fit.linesNeeded) {
            // The last line that shows takes the rest of the text, cut to its width.
            QString rest = text.mid(lines[at].start).replace(QChar('\n'), QChar(' '));
            QString cut = QFontMetrics(font).elidedText(rest, Qt::ElideRight, box.width());
            fit.shown += cut;
            fit.charactersShown = lines[at].start + charactersShownOf(cut, rest);
            break;
        }
        QString line = laid.mid(lines[at].start, lines[at].length);
        if (line.endsWith(QChar::LineSeparator))
            line.chop(1);
        fit.shown += line;
        if (!last)
            fit.shown += QChar('\n');
        fit.charactersShown = lines[at].start + lines[at].length;
    }
    // Once every line has shown, the count is set to the text's exact length.
    fit.isWhole = fit.charactersShown >= text.size();
    if (fit.isWhole)
        fit.charactersShown = text.size();
    return fit;
}

TextFit fitLine(const QString& text, const QFont& font, int width)
{
    TextFit fit;
    fit.heightNeeded = QFontMetrics(font).height();
    // A negative width is treated as zero.
    fit.shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(width, 0));
    fit.charactersShown = charactersShownOf(fit.shown, text);
    fit.isWhole = fit.charactersShown == text.size();
    return fit;
}

} // namespace qtui
