/*
 * Decides by comparing rectangles whether a window must move, then moves it. refit() changes
 * nothing and works in the window system's units; place() acts on its answer in twips.
 */
#include "toolkit/screens.h"

#include <algorithm>

#include "toolkit/toolkit.h"

namespace toolkit {

bool Rect::contains(const Rect& other) const {
    // Shared edges count as inside: a window 1920 wide at left 0 fits a screen 1920 wide, at left
    // 1 it does not.
    return other.left >= left && other.top >= top && other.left + other.width <= left + width &&
           other.top + other.height <= top + height;
}

bool Rect::overlaps(const Rect& other) const {
    // Touching edges do not overlap: a window at left 1920 is off a screen spanning 0 to 1920.
    return other.left < left + width && left < other.left + other.width &&
           other.top < top + height && top < other.top + other.height;
}

Refit refit(const Rect& window, bool acrossTop, const Screens& before, const Screens& after) {
    if (after.empty()) {
        return Refit::Keep;  // nothing to go to; the next change will tell
    }
    if (acrossTop) {
        // Only the primary screen matters here, so a change to another one moves nothing.
        return before.empty() || before.front() != after.front() ? Refit::AcrossTop : Refit::Keep;
    }
    // One screen must hold the whole window; straddling two does not count.
    const auto whollyOn = [&](const Screens& screens) {
        return std::any_of(screens.begin(), screens.end(),
                           [&](const Rect& screen) { return screen.contains(window); });
    };
    if (whollyOn(after)) {
        return Refit::Keep;
    }
    const bool onAny = std::any_of(after.begin(), after.end(),
                                   [&](const Rect& screen) { return screen.overlaps(window); });
    // A window that already straddled an edge stays while any part still shows.
    return whollyOn(before) || !onAny ? Refit::Centre : Refit::Keep;
}

void place(Window& window, Refit refit, int screenWidth, int screenHeight) {
    // Halves are kept until the position is assigned, as when the main window opens.
    const auto centred = [](int screen, int size) {
        // Screen 1000 and size 501 give 249.5, cut to 249; whole-number halves would give 250.
        return static_cast<int>(screen / 2.0 - size / 2.0);
    };
    switch (refit) {
        case Refit::Keep:
            break;
        case Refit::AcrossTop:
            window.setWidth(screenWidth);
            window.setTop(0);
            window.setLeft(0);
            break;
        case Refit::Centre:
            window.setTop(centred(screenHeight, window.height()));
            window.setLeft(centred(screenWidth, window.width()));
            break;
    }
}

}  // namespace toolkit
