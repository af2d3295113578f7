// What becomes of a window when the screens change, for each kind of change.
#include <gtest/gtest.h>

#include "toolkit/screens.h"

namespace {

using toolkit::Rect;
using toolkit::Refit;
using toolkit::Screens;

// Rectangles are x, y, width, height. The two screens touch at x = 1600, so a 212 wide window at x
// = 1500 ends at 1712 and lies on both.
const Rect left{0, 0, 1600, 900};
const Rect right{1600, 0, 1280, 1024};
const Rect leftWider{0, 0, 1920, 1080};
// Shifted by the 320 that leftWider gains, so the pair still touches without overlapping.
const Rect rightMoved{1920, 0, 1280, 1024};

struct Case {
    const char* what;
    Rect window;
    // Passed to refit as a fact of its own: the strip moved to 500, 300 still wants AcrossTop, so
    // its present position doesn't decide.
    bool acrossTop;
    // Order matters, the primary screen comes first: swapping the same two rectangles is a change
    // of primary.
    Screens before, after;
    Refit wanted;
};

// An empty list of screens afterwards wants Keep even for a strip.
const Case cases[] = {
    {"strip: the primary grows",
     {0, 0, 1600, 30},
     true,
     {left, right},
     {leftWider, rightMoved},
     Refit::AcrossTop},
    {"strip: another screen becomes primary",
     {0, 0, 1600, 30},
     true,
     {left, right},
     {right, left},
     Refit::AcrossTop},
    {"strip: only another screen changes",
     {0, 0, 1600, 30},
     true,
     {left, right},
     {left, rightMoved},
     Refit::Keep},
    {"strip: moved by the user, the primary changes",
     {500, 300, 1600, 30},
     true,
     {left, right},
     {leftWider, rightMoved},
     Refit::AcrossTop},
    {"main: still wholly on its grown screen",
     {695, 338, 212, 221},
     false,
     {left, right},
     {leftWider, rightMoved},
     Refit::Keep},
    {"main: its screen goes away",
     {1900, 400, 212, 221},
     false,
     {left, right},
     {left},
     Refit::Centre},
    {"main: its screen shrinks under it",
     {1400, 600, 212, 221},
     false,
     {left},
     {{0, 0, 1280, 720}},
     Refit::Centre},
    {"main: across two screens by the user, both stay",
     {1500, 300, 212, 221},
     false,
     {left, right},
     {right, left},
     Refit::Keep},
    {"main: across two screens, both go but one",
     {1500, 300, 212, 221},
     false,
     {left, right},
     {{3000, 0, 800, 600}},
     Refit::Centre},
    {"no screen at all for a moment", {0, 0, 1600, 30}, true, {left}, {}, Refit::Keep},
};

TEST(Screens, EachWindowKeepsToTheScreensAsTheyChange) {
    for (const Case& c : cases) {
        // A failed row doesn't stop the loop, so its text is printed to tell which one it was.
        EXPECT_EQ(toolkit::refit(c.window, c.acrossTop, c.before, c.after), c.wanted) << c.what;
    }
}

TEST(Screens, OnlyAWindowAskedForAtTheTopLeftAsWideAsTheScreenIsAcrossTheTop) {
    const int screen = 24000;
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_TRUE((toolkit::AskedPlace{0, 0, screen}.acrossTop(screen)));
    EXPECT_FALSE((toolkit::AskedPlace{0, 0, screen - 15}.acrossTop(screen)));
    EXPECT_FALSE((toolkit::AskedPlace{15, 0, screen}.acrossTop(screen)));
    // A coordinate that wasn't given doesn't count as 0.
    EXPECT_FALSE((toolkit::AskedPlace{0, std::nullopt, screen}.acrossTop(screen)));
    EXPECT_FALSE(toolkit::AskedPlace{}.acrossTop(screen));
}

}  // namespace
