#pragma once
// Push buttons grow to fit their labels. Buttons that stand in one row (the
// same parent, the same top) keep their order and the gaps between them; a
// row on the right half of its parent grows to the left, one on the left
// half to the right, and no row leaves its parent. A label that does not
// fit even then is cut with an ellipsis, its whole text kept as the
// button's tooltip and accessible name.

class QWidget;

namespace qtui {

// Fits the push buttons among the children of parent. The buttons must
// stand at their panes' frames (followPane) when it is called.
void fitButtonRows(QWidget& parent);

} // namespace qtui
