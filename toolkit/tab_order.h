// Which controls of a layout take the keyboard, and the order Tab goes round them in: worked out
// here once, so every backend only applies it.
#pragma once

#include <vector>

#include "toolkit/layout.h"

namespace layout {

// Buttons, scroll bars and pictures take the keyboard; frames, labels and lines never do.
bool takesKeyboard(const Control& row);

// The rows that take the keyboard, by tab index; rows with the same index keep layout order.
std::vector<const Control*> tabOrder(const Window& window);

}  // namespace layout
