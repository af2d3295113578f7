/*
 * Filters a layout's rows and sorts pointers to them, which stay valid only while the window's
 * controls are neither moved nor destroyed.
 */
#include "toolkit/tab_order.h"

#include <algorithm>

namespace layout {

bool takesKeyboard(const Control& row) {
    return row.kind == Kind::Button || row.kind == Kind::ScrollBar || row.kind == Kind::Picture;
}

std::vector<const Control*> tabOrder(const Window& window) {
    std::vector<const Control*> order;
    for (const Control& row : window.controls) {
        if (takesKeyboard(row)) {
            order.push_back(&row);
        }
    }
    // Indexes 2, 0, 2 give the second row, the first, the third.
    std::stable_sort(order.begin(), order.end(),
                     [](const Control* a, const Control* b) { return a->tabIndex < b->tabIndex; });
    return order;
}

}  // namespace layout
