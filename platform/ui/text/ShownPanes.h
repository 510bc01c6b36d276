#pragma once
// The panes of a window that a person sees: shown, inside shown views (the
// page of a multi-page view that is shown), in the order of the layout.

#include <vector>

class LPane;
class LWindow;

namespace textui {

std::vector<LPane*> shownPanes(LWindow& window);

// The shown panes of class T, in the same order.
template <class T>
std::vector<T*> shownPanesOf(LWindow& window)
{
    std::vector<T*> found;
    for (LPane* pane : shownPanes(window)) {
        if (auto* wanted = dynamic_cast<T*>(pane))
            found.push_back(wanted);
    }
    return found;
}

} // namespace textui
