/*
 * Widens the visible push buttons under a parent so that each can show its whole label, as far as
 * the parent's width allows. rowsIn gathers the buttons into rows keyed by their own parent widget
 * and top edge, sorted left to right. fitRow then measures each button's full size and keeps the
 * gaps between neighbours. When the row would not fit between the margins, it shrinks the widths
 * in proportion. It lays the row out again, anchored at its left end or at its right end, and
 * refits each button's label to the new width.
 */
#include "ui/qt/ButtonRows.h"

#include <QFontMetrics>

#include <algorithm>
#include <map>
#include <vector>

#include "ui/qt/PaneWidgets.h"

namespace qtui {

namespace {

// Pixels left free between a row and each side of its parent.
constexpr int edgeMargin = 8;

using Row = std::vector<MarkedPushButton*>;

// The rows of buttons among the descendants of parent, by parent and top.
std::map<std::pair<QWidget*, int>, Row> rowsIn(QWidget& parent)
{
    std::map<std::pair<QWidget*, int>, Row> rows;
    for (MarkedPushButton* button : descendantsOf<MarkedPushButton>(parent)) {
        if (button->isVisibleTo(&parent))
            rows[{button->parentWidget(), button->y()}].push_back(button);
    }
    for (auto& [where, row] : rows)
        std::sort(row.begin(), row.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    return rows;
}

void fitRow(const Row& row, int parentWidth)
{
    std::vector<int> widths;
    std::vector<int> gaps;
    bool grows = false;
    for (std::size_t at = 0; at < row.size(); ++at) {
        MarkedPushButton* button = row[at];
        // A button is never asked to be narrower than it is now, so a row changes only when at
        // least one label needs more room.
        int needed = std::max(button->width(), button->fullSizeHint().width());
        grows = grows || needed > button->width();
        widths.push_back(needed);
        if (at > 0)
            gaps.push_back(std::max(0, button->x() - (row[at - 1]->x() + row[at - 1]->width())));
    }
    if (!grows)
        return;
    int gapTotal = 0;
    for (int gap : gaps)
        gapTotal += gap;
    int room = std::max(0, parentWidth - 2 * edgeMargin - gapTotal);
    int total = 0;
    for (int width : widths)
        total += width;
    if (total > room) {
        // Even the whole width is too narrow: each button gets its share.
        for (int& width : widths)
            width = int(qint64(width) * room / std::max(total, 1));
        total = room;
    }
    int left = row.front()->x();
    int right = row.back()->x() + row.back()->width();
    bool onTheRight = (left + right) / 2 > parentWidth / 2;
    int start = onTheRight ? right - total - gapTotal : left;
    // Example: parent 400 wide, total 300, gapTotal 10: start is held within 8..82, so the row
    // ends at most 8 pixels from the right edge.
    start = std::clamp(start, edgeMargin, std::max(edgeMargin, parentWidth - edgeMargin - total - gapTotal));
    for (std::size_t at = 0; at < row.size(); ++at) {
        row[at]->setGeometry(start, row[at]->y(), widths[at], row[at]->height());
        row[at]->fitLabel();
        start += widths[at] + (at < gaps.size() ? gaps[at] : 0);
    }
}

} // namespace

void fitButtonRows(QWidget& parent)
{
    // Each row is fitted to the width of the widget the buttons sit in, not to the width of the
    // outer parent.
    for (auto& [where, row] : rowsIn(parent))
        fitRow(row, where.first->width());
}

} // namespace qtui
