// The window layer's promises, checked the same way against every backend.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/behaviour/driver.h"
#include "tests/behaviour/fast_and_slow_timers.h"
#include "text/text_input.h"

namespace {

using behaviour::Driver;

// One layout shared by the tests here, built at the first call and kept until the program ends.
// Nothing lies over Blank: Go and Other end at 1320 twips, Blank begins at 1500, and it ends at
// 690, above Bar at 1080. Keep it so when adding controls, or clicks meant for Blank may land
// elsewhere.
const layout::Window& testLayout() {
    // The title holds brackets, a star and an ampersand on purpose: a window library may read such
    // characters as markup, and they must show as written.
    static const layout::Window window = {.title = "ペリモ [*] & 試験",
                                          .left = 1500,
                                          .top = 1500,
                                          .clientWidth = 3000,
                                          .clientHeight = 1500,
                                          .font = {"ＭＳ Ｐゴシック", 9},
                                          .controls = {
                                              {.name = "Frame",
                                               .kind = layout::Kind::Frame,
                                               .left = 30,
                                               .width = 2940,
                                               .height = 1470,
                                               .caption = " 枠 "},
                                              {.name = "Go",
                                               .kind = layout::Kind::Button,
                                               .parent = "Frame",
                                               .left = 120,
                                               .top = 240,
                                               .width = 1200,
                                               .height = 345,
                                               .caption = "実行(&G)",
                                               .tabIndex = 1},
                                              {.name = "Other",
                                               .kind = layout::Kind::Button,
                                               .parent = "Frame",
                                               .left = 120,
                                               .top = 660,
                                               .width = 1200,
                                               .height = 345,
                                               .caption = "他(&O)",
                                               .tabIndex = 2},
                                              {.name = "Blank",
                                               .kind = layout::Kind::Label,
                                               .parent = "Frame",
                                               .left = 1500,
                                               .top = 240,
                                               .width = 900,
                                               .height = 450,
                                               .background = layout::kTransparent},
                                              {.name = "Bar",
                                               .kind = layout::Kind::ScrollBar,
                                               .parent = "Frame",
                                               .left = 120,
                                               .top = 1080,
                                               .width = 2700,
                                               .height = 255,
                                               .tabIndex = 3,
                                               .scroll = {.minimum = 1,
                                                          .maximum = 2000,
                                                          .smallChange = 10,
                                                          .largeChange = 100,
                                                          .value = 1000}},
                                          }};
    return window;
}

// Each test gets its own driver and window. The members are initialised in the order they stand,
// and platform and window both need driver, so driver must stay first; it is also destroyed after
// the window. The window is created but not shown, which lets a test attach its handlers before
// the first opening.
class Toolkit : public ::testing::Test {
protected:
    std::unique_ptr<Driver> driver = behaviour::makeDriver();
    toolkit::Platform& platform = driver->platform();
    std::unique_ptr<toolkit::Window> window = platform.createWindow(testLayout());
    // The tolerance for geometry: a length set in twips may come back rounded to whole pixels. At
    // 15 twips a pixel, for example, 4600 is no whole number of pixels and comes back as 4590 or
    // 4605.
    int pixel = driver->twipsPerPixel();

    // Waits until the window system itself shows the title, not only until show() returns. The
    // title is read afresh at each poll, so one set by a load handler would count too. A failed
    // ASSERT_TRUE leaves this function only; the calling test goes on.
    void showAndWait() {
        window->show();
        ASSERT_TRUE(
            driver->waitFor([&] { return driver->shownTitle(*window) == window->title(); }));
    }
};

TEST_F(Toolkit, EachOpeningRunsTheLoadOnceAndRestoresTheLayout) {
    int loads = 0;
    window->onLoad([&] {
        ++loads;
        // Both values differ from the layout's 1500, so the checks below can tell the handler's
        // position from the layout's.
        window->setLeft(3000);
        window->setTop(2400);
    });
    EXPECT_FALSE(window->isOpen());
    showAndWait();
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(window->isOpen());
    EXPECT_NEAR(window->left(), 3000, pixel);  // set at load, in force when shown
    EXPECT_NEAR(window->top(), 2400, pixel);
    EXPECT_EQ(driver->shownTitle(*window), "ペリモ [*] & 試験");

    window->show();  // already open: no second load
    EXPECT_EQ(loads, 1);

    // Changed just before closing, so that the next opening has something to undo: title() must be
    // back at the layout's.
    window->setTitle("別の題");
    window->close();
    EXPECT_FALSE(window->isOpen());
    window->close();  // not open: nothing happens
    EXPECT_FALSE(window->isOpen());

    // No wait follows: the load handler must have run, and the layout's title be back, by the time
    // show() returns.
    window->show();
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(window->title(), testLayout().title);
}

TEST_F(Toolkit, OuterGeometryIsInTwipsWithTheFrameIncluded) {
    showAndWait();
    // Strictly greater, because the borders and the title bar come on top of the client area's
    // 3000 by 1500.
    EXPECT_GT(window->width(), testLayout().clientWidth);
    EXPECT_GT(window->height(), testLayout().clientHeight);

    // Read before the height changes, to check afterwards that the top edge stayed where it was.
    const int top = window->top();
    window->setHeight(4600);
    EXPECT_TRUE(driver->waitFor([&] { return std::abs(window->height() - 4600) <= pixel; }))
        << window->height();
    EXPECT_NEAR(window->top(), top, pixel);  // grows downward
    window->setWidth(4500);
    EXPECT_TRUE(driver->waitFor([&] { return std::abs(window->width() - 4500) <= pixel; }))
        << window->width();

    EXPECT_GT(platform.screenWidth(), 0);
    EXPECT_GT(platform.screenHeight(), 0);
}

// A title goes whole, whatever its characters, up to what the widest screen could show; beyond
// that it may be cut, but only between characters, and title() keeps it whole.
TEST_F(Toolkit, TitlesOfAnyCharacterReachTheWindowSystemUpToWhatAScreenCanShow) {
    showAndWait();
    const std::string shortTitle = "あ [*] && (&X) 😀 end";
    window->setTitle(shortTitle);
    EXPECT_TRUE(driver->waitFor([&] { return driver->shownTitle(*window) == shortTitle; }));

    // Each round adds 3 + 4 bytes in UTF-8 and 1 + 2 units in UTF-16, so the title comes to 21000
    // bytes or 9000 units.
    std::string longTitle;
    for (int i = 0; i < 3000; ++i) {
        longTitle += "あ😀";  // a cut inside the emoji's surrogate pair would show as U+FFFD
    }
    window->setTitle(longTitle);
    EXPECT_EQ(window->title(), longTitle);
    // Where a backend cuts is its own affair, so this waits for any title other than the short one
    // instead of a given text.
    ASSERT_TRUE(driver->waitFor([&] { return driver->shownTitle(*window) != shortTitle; }));
    const std::string shown = driver->shownTitle(*window);
    // At least two pairs, 14 bytes, must arrive, so an empty or nearly empty title does not pass.
    // The comparison after it runs byte by byte, so a replaced character anywhere in the shown
    // part fails it.
    EXPECT_GE(shown.size(), std::string("あ😀あ😀").size());
    EXPECT_EQ(longTitle.compare(0, shown.size(), shown), 0) << "not the title's beginning";
}

TEST_F(Toolkit, AMinimizedWindowGoesOnTakingTitles) {
    showAndWait();
    window->minimize();
    // The title is set only once the window is minimized; otherwise it might arrive before that
    // and prove nothing. The last check makes sure that the new title did not restore the window.
    EXPECT_TRUE(driver->waitFor([&] { return window->minimized(); }));
    window->setTitle("走る題");
    EXPECT_TRUE(driver->waitFor([&] { return driver->shownTitle(*window) == "走る題"; }));
    EXPECT_TRUE(window->minimized());
}

TEST_F(Toolkit, ACloseRequestGoesToItsHandlerAndTheWindowStays) {
    int requests = 0;
    // The handler only counts. Closing is left to it, so the window has to be open still after the
    // request.
    window->onCloseRequest([&] { ++requests; });
    showAndWait();
    driver->requestClose(*window);
    EXPECT_TRUE(driver->waitFor([&] { return requests == 1; }));
    EXPECT_TRUE(window->isOpen());
}

TEST_F(Toolkit, ALabelWithoutCaptionTakesClicksOverItsWholeRectangle) {
    int clicks = 0;
    window->control("Blank").onClick([&] { ++clicks; });
    showAndWait();
    // Fractions of the label's width and height. Blank is 900 by 450, so the second point lies 45
    // twips in from the left and the top, the third 855 across and 405 down.
    const std::pair<double, double> points[] = {{0.5, 0.5}, {0.05, 0.1}, {0.95, 0.9}};
    int expected = 0;
    for (const auto& [x, y] : points) {
        driver->clickAt(*window, "Blank", x, y);
        ++expected;
        // Compared for equality, so a click reported twice makes a later round time out instead of
        // passing unseen.
        EXPECT_TRUE(driver->waitFor([&] { return clicks == expected; }))
            << "at " << x << ", " << y << ": " << clicks;
        driver->idle(600);  // the next press is a click of its own, not half a double click
    }
}

TEST_F(Toolkit, AnAccessKeyClicksItsButtonOnly) {
    int go = 0, other = 0;
    window->control("Go").onClick([&] { ++go; });
    window->control("Other").onClick([&] { ++other; });
    showAndWait();
    // The keys come from the captions' (&O) and (&G) and are pressed in lower case. The count of
    // Other is checked again at the end, to show that g did not reach it.
    driver->pressAccessKey(*window, 'o');
    EXPECT_TRUE(driver->waitFor([&] { return other == 1; }));
    driver->pressAccessKey(*window, 'g');
    EXPECT_TRUE(driver->waitFor([&] { return go == 1; }));
    EXPECT_EQ(other, 1);
}

TEST_F(Toolkit, TheScrollBarReportsEachChangeOnceAndADragOnlyOnRelease) {
    toolkit::ScrollBar& bar = window->scrollBar("Bar");
    int changes = 0;
    // Attached before the window is shown, so a change reported by the opening itself would fail
    // the first step, which expects none.
    bar.onChange([&] { ++changes; });
    showAndWait();
    struct Step {
        const char* what;
        std::function<void()> act;
        int value;
        int changes;
    };
    // The steps build on each other, in value and in count. The bar starts at 1000 with a range of
    // 1 to 2000, so 5000 is held to 2000 and counts as one change from 180. During the drag to 500
    // the value stays 2000 and the count 2; the release brings both 500 and 3.
    const Step steps[] = {
        {"same value", [&] { bar.setValue(1000); }, 1000, 0},
        {"new value", [&] { bar.setValue(180); }, 180, 1},
        {"past the maximum", [&] { bar.setValue(5000); }, 2000, 2},
        {"dragging", [&] { driver->dragThumb(*window, "Bar", 500); }, 2000, 2},
        {"released", [&] { driver->releaseThumb(*window, "Bar"); }, 500, 3},
    };
    for (const Step& step : steps) {
        step.act();
        // A fixed pause instead of waitFor, since some steps expect nothing to happen; it gives a
        // surplus report time to show up.
        driver->idle(20);
        EXPECT_EQ(bar.value(), step.value) << step.what;
        EXPECT_EQ(changes, step.changes) << step.what;
    }
}

TEST_F(Toolkit, TimersTickOnlyWhileEnabledAndKeepTheFlagAcrossIntervals) {
    std::unique_ptr<toolkit::Timer> timer = platform.createTimer(1000);
    int ticks = 0;
    timer->onTick([&] { ++ticks; });
    EXPECT_FALSE(timer->enabled());
    EXPECT_EQ(timer->interval(), 1000);
    // Setting an interval must neither start a stopped timer nor, further down, stop a running
    // one, even when the interval is the one it has already.
    timer->setInterval(1);
    EXPECT_FALSE(timer->enabled());
    timer->setEnabled(true);
    timer->setInterval(1);
    EXPECT_TRUE(timer->enabled());
    EXPECT_TRUE(driver->waitFor([&] { return ticks >= 3; }));

    // A handler that stops its own timer gets no further tick, while another timer goes on.
    std::unique_ptr<toolkit::Timer> clock = platform.createTimer(1);
    int clockTicks = 0;
    clock->onTick([&] { ++clockTicks; });
    // This handler takes the place of the first: if both ran, the one tick would count as two.
    timer->onTick([&] {
        ++ticks;
        timer->setEnabled(false);
    });
    // Starts the count over, since the first part left it at three or more.
    ticks = 0;
    clock->setEnabled(true);
    // Ten ticks of the other 1 ms timer give the stopped one ample time to tick again if it were
    // going to.
    EXPECT_TRUE(driver->waitFor([&] { return clockTicks >= 10; }));
    EXPECT_EQ(ticks, 1);
}

// Ticks run in due order across timers, so between two ticks of a 50 ms timer a 1 ms timer
// ticks exactly 50 times, however late each wake-up comes (short of a stall of 250 ms).
TEST_F(Toolkit, AFastTimerKeepsToTheClockBetweenTheTicksOfASlowOne) {
    FastAndSlowTimers timers(platform);
    // Five entries take six ticks of the slow timer, about 300 ms, as its first tick only resets
    // the count.
    ASSERT_TRUE(driver->waitFor([&] { return timers.between.size() >= 5; }));
    timers.fast->setEnabled(false);
    timers.slow->setEnabled(false);
    // More than five entries may have come by now, so the expected list takes its length from the
    // actual one; each entry must be 50.
    EXPECT_EQ(timers.between, std::vector<int>(timers.between.size(), 50));
}

// A tick's handler may run a nested event loop, as a modal dialog does; ticks go on there.
TEST_F(Toolkit, TicksGoOnInAnEventLoopNestedInATickHandler) {
    std::unique_ptr<toolkit::Timer> opener = platform.createTimer(1);
    std::unique_ptr<toolkit::Timer> other = platform.createTimer(1);
    int opened = 0;
    bool inside = false;
    int ticksInside = 0;
    other->onTick([&] { ticksInside += inside ? 1 : 0; });
    opener->onTick([&] {
        ++opened;
        // The opener stops itself before it waits; otherwise it would tick again in the nested
        // loop and open another one inside it.
        opener->setEnabled(false);
        inside = true;
        // EXPECT and not ASSERT: a failed ASSERT would leave the handler with inside still true,
        // and the outer wait could not succeed.
        EXPECT_TRUE(driver->waitFor([&] { return ticksInside >= 50; }));
        inside = false;
    });
    opener->setEnabled(true);
    other->setEnabled(true);
    ASSERT_TRUE(driver->waitFor([&] { return opened == 1 && !inside; }));
    EXPECT_GE(ticksInside, 50);
    EXPECT_EQ(opened, 1);
}

TEST_F(Toolkit, TextInputReadsTheSystemCodePageAndEveryLineEnd) {
    struct Case {
        const char* file;
        std::vector<std::string> lines;
    };
    // The expected lines are Unicode, whatever the file's encoding. The ① is in Windows code page
    // 932 but not in plain Shift_JIS, so the first case also tells these two apart.
    const Case cases[] = {
        {"shift_jis.txt", {"日本語のテキスト", "ペリモ～①"}},
        {"abc_def.txt", {"abc", "def"}},
        {"no_final_line_end.txt", {"first line", "last line without end"}},
        {"empty.txt", {}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<text::TextInput> input = text::openTextFile(behaviour::fixture(c.file));
        ASSERT_NE(input, nullptr) << c.file;
        std::vector<std::string> lines;
        std::string line;
        // The end is asked for before each read, so the empty file gives no lines at all, not one
        // empty line.
        while (!input->atEnd()) {
            // ASSERT leaves the test at the first failed read; going on could repeat the same read
            // without end.
            ASSERT_TRUE(input->readLine(line)) << c.file;
            lines.push_back(line);
        }
        EXPECT_EQ(lines, c.lines) << c.file;
    }
    // A path that cannot be opened as a file gives a null pointer, which callers have to check
    // before reading.
    EXPECT_EQ(text::openTextFile(behaviour::fixture("no such file")), nullptr);
    EXPECT_EQ(text::openTextFile(behaviour::fixture("")), nullptr);  // the folder
}

}  // namespace
