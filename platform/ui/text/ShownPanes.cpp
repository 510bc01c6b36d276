/*
 * Lists a window's visible panes depth first, each pane before its sub-panes. A hidden pane drops
 * its whole subtree, and the sub-panes of a text edit view are left out.
 */
#include "ui/text/ShownPanes.h"

#include "ui/LTextEditView.h"
#include "ui/LWindow.h"

namespace textui {

namespace {

void collect(LPane& pane, std::vector<LPane*>& shown)
{
    if (!pane.IsVisible())
        return;
    shown.push_back(&pane);
    auto* view = dynamic_cast<LView*>(&pane);
    if (!view || dynamic_cast<LTextEditView*>(&pane))
        return;
    for (LPane* sub : view->GetSubPanes())
        collect(*sub, shown);
}

} // namespace

std::vector<LPane*> shownPanes(LWindow& window)
{
    std::vector<LPane*> shown;
    for (LPane* pane : window.GetSubPanes())
        collect(*pane, shown);
    return shown;
}

} // namespace textui
