// The screens and what becomes of the open windows when they change (a monitor comes or goes, the
// primary screen or its size changes): decided here once, so that each backend only reads its
// screens and applies the outcome.
#pragma once

#include <optional>
#include <vector>

namespace toolkit {

class Window;

// A rectangle in the window system's own coordinates and units.
struct Rect {
    int left = 0, top = 0, width = 0, height = 0;

    bool contains(const Rect& other) const;
    bool overlaps(const Rect& other) const;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Every screen, the primary first.
using Screens = std::vector<Rect>;

// What the program last asked of a window's place, in twips from the primary screen's top left
// corner; nothing until it asks, each time the window opens.
struct AskedPlace {
    std::optional<int> left, top, width;

    // At the top left corner of the primary screen and as wide as it, as the strip window opens.
    bool acrossTop(int screenWidth) const { return left == 0 && top == 0 && width == screenWidth; }
};

enum class Refit {
    Keep,       // stays where it is
    AcrossTop,  // goes back across the top of the primary screen, as wide as it
    Centre,     // goes to the centre of the primary screen, as the main window opens
};

// What becomes of an open window, whose outer rectangle is now `window`, when the screens change
// from `before` to `after`. A window placed across the top of the primary screen follows the
// primary screen; any other stays where it is while it lies wholly on a screen, and goes to the
// centre of the primary screen when it lay wholly on one before and no longer does (its screen
// went away or shrank) or when it is on no screen at all.
Refit refit(const Rect& window, bool acrossTop, const Screens& before, const Screens& after);

// Places the window as the refit says, through its own setters (so the program's request is the
// new place), on a primary screen of the given size in twips.
void place(Window& window, Refit refit, int screenWidth, int screenHeight);

}  // namespace toolkit
