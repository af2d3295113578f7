// The main window's handlers, shared by the backends, on each backend.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "shell/form1.h"
#include "shell/form1_layout.h"
#include "tests/behaviour/driver.h"
#include "tests/support/ticker_run.h"

namespace {

class MainWindow : public ::testing::Test {
protected:
    std::unique_ptr<behaviour::Driver> driver = behaviour::makeDriver();
    toolkit::Platform& platform = driver->platform();
    Form1 form{platform};
    toolkit::Window& window = *form.window;
    int pixel = driver->twipsPerPixel();

    void SetUp() override {
        form.Show();
        ASSERT_TRUE(driver->waitFor([&] { return driver->shownTitle(window) == "ペリモ"; }));
    }
};

TEST_F(MainWindow, StartsCentredIdleAndShort) {
    EXPECT_NEAR(window.left() + window.width() / 2, platform.screenWidth() / 2, pixel);
    EXPECT_NEAR(window.top() + window.height() / 2, platform.screenHeight() / 2, pixel);
    EXPECT_EQ(window.title(), "ペリモ");
    EXPECT_FALSE(form.Timer1->enabled());
    EXPECT_FALSE(form.Timer2->enabled());
    EXPECT_EQ(form.Timer1->interval(), 1000);
    EXPECT_EQ(form.Timer2->interval(), 1000);
    EXPECT_EQ(form.HScroll1.value(), 1000);
    EXPECT_FALSE(form.AboutShown);
}

TEST_F(MainWindow, TheVersionKeyTogglesTheAboutPanelDownward) {
    const int top = window.top();
    for (const int height : {4600, 3250, 4600}) {
        driver->pressAccessKey(window, 'v');
        EXPECT_TRUE(driver->waitFor([&] { return std::abs(window.height() - height) <= pixel; }))
            << "wanted " << height << ", got " << window.height();
        EXPECT_EQ(form.AboutShown, height == 4600);
        EXPECT_NEAR(window.top(), top, pixel);
    }
}

// Clicks near the corners too: a label without a caption takes them over its whole rectangle,
// except where a label laid out later lies over it.
TEST_F(MainWindow, SpeedTargetsWithoutCaptionSetBothIntervals) {
    struct Click {
        const char* label;
        double x, y;
        int milliseconds;
    };
    const Click clicks[] = {
        {form1_controls::Label12, 0.3, 0.5, 180},  {form1_controls::Label14, 0.05, 0.05, 1820},
        {form1_controls::Label12, 0.05, 0.9, 180}, {form1_controls::Label14, 0.85, 0.9, 1820},
        {form1_controls::Label12, 0.95, 0.5, 500},  // where Label11, laid out later, lies over it
    };
    for (const Click& click : clicks) {
        driver->clickAt(window, click.label, click.x, click.y);
        EXPECT_TRUE(driver->waitFor([&] { return form.Timer1->interval() == click.milliseconds; }))
            << click.label << " at " << click.x << ": " << form.Timer1->interval();
        EXPECT_EQ(form.Timer2->interval(), click.milliseconds);
        EXPECT_EQ(form.HScroll1.value(), click.milliseconds);
        driver->idle(600);  // the next press is a click of its own, not half a double click
    }
}

TEST_F(MainWindow, TheMinimizeKeyLeavesTheTitleRunningOnTheTaskbarButton) {
    testing_support::startRun(form, "走れ");
    driver->pressAccessKey(window, 'c');
    EXPECT_TRUE(driver->waitFor([&] { return window.minimized(); }));
    EXPECT_TRUE(form.Timer1->enabled());
    EXPECT_TRUE(form.Timer2->enabled());
    form.Timer1->setEnabled(false);  // ticked by hand from here on
    form.Timer2->setEnabled(false);
    form.TickerStep(*form.Timer1);
    EXPECT_TRUE(driver->waitFor([&] { return driver->shownTitle(window) == "走れ"; }));
}

TEST_F(MainWindow, ExitWithTheStripWindowOpenClosesBoth) {
    driver->pressAccessKey(window, 'z');
    ASSERT_TRUE(driver->waitFor([&] { return form.Strip.window->isOpen(); }));
    EXPECT_TRUE(driver->waitFor(
        [&] { return driver->shownTitle(*form.Strip.window) == "ペリモ ウインドウ"; }));
    driver->pressAccessKey(window, 'x');
    EXPECT_TRUE(driver->waitFor([&] { return !window.isOpen(); }));
    EXPECT_FALSE(form.Strip.window->isOpen());
}

// The speed targets reach a pixel or so into the bar's top edge; the bar lies over them there
// and takes the click, a click in its track left of the thumb.
TEST_F(MainWindow, TheSpeedBarTakesClicksWhereTheTargetsOverlapItsTopEdge) {
    const double underLabel12 = (1400.0 - 990) / 1905;  // Label12 spans 1290 to 1545
    driver->clickAt(window, form1_controls::HScroll1, underLabel12, 0.0);
    EXPECT_TRUE(driver->waitFor([&] { return form.HScroll1.value() != 1000; }));
    EXPECT_EQ(form.HScroll1.value(), 900);  // a page left, not Label12's 180
    EXPECT_EQ(form.Timer1->interval(), 900);
}

TEST_F(MainWindow, TheStripWindowLeavesTheKeyboardWithTheMainWindow) {
    ASSERT_TRUE(driver->waitFor([&] { return driver->hasKeyboard(window); }));
    driver->pressAccessKey(window, 'z');
    ASSERT_TRUE(driver->waitFor([&] { return form.Strip.window->isOpen(); }));
    driver->idle(200);
    EXPECT_TRUE(driver->hasKeyboard(window));
    EXPECT_FALSE(driver->hasKeyboard(*form.Strip.window));
    driver->pressAccessKey(window, 'z');
    EXPECT_TRUE(driver->waitFor([&] { return !form.Strip.window->isOpen(); }));
}

// Only the main window takes drops; a drop goes the dialog's way from the chosen name on.
TEST_F(MainWindow, AFileDroppedOnTheMainWindowLoadsAsIfChosen) {
    testing_support::startRun(form, "走れ");
    ASSERT_TRUE(driver->dropFile(window, behaviour::fixture("shift_jis.txt")));
    EXPECT_TRUE(driver->waitFor([&] { return form.Label2.caption() == "shift_jis.txt"; }));
    EXPECT_EQ(form.State.TickerText.utf8(), "日本語のテキストペリモ～①");
    EXPECT_TRUE(form.Timer1->enabled());
    EXPECT_TRUE(form.Timer2->enabled());

    ASSERT_TRUE(driver->dropFile(window, behaviour::fixture("no such file.txt")));
    EXPECT_TRUE(driver->waitFor([&] { return form.Label2.caption() == "no such file.txt"; }));
    EXPECT_FALSE(form.Timer1->enabled());
    EXPECT_FALSE(form.Timer2->enabled());

    driver->pressAccessKey(window, 'z');
    ASSERT_TRUE(driver->waitFor([&] { return form.Strip.window->isOpen(); }));
    EXPECT_FALSE(driver->dropFile(*form.Strip.window, behaviour::fixture("abc_def.txt")));
}

// Frames and labels take no focus; the pictures do, after the buttons.
TEST_F(MainWindow, TabGoesRoundTheButtonsTheBarAndThePicturesInTabOrder) {
    using namespace form1_controls;
    ASSERT_TRUE(driver->waitFor([&] { return driver->hasFocus(window, Command4Sel); }));
    const char* const order[] = {HScroll1,    Command1Min, Command5Cang, Command3Ver,
                                 Command2End, Picture1,    Picture2,     Command4Sel};
    for (const char* control : order) {
        driver->pressTab(window);
        EXPECT_TRUE(driver->waitFor([&] { return driver->hasFocus(window, control); }))
            << "Tab did not reach " << control;
    }
}

// The screens change under a run in the strip window, as docking, undocking and the display
// settings change them: the strip window follows the top edge of the primary screen, the same
// window throughout, and the run goes on untouched; the main window stays while it lies wholly on
// a screen, and comes back to the centre of the primary one when its own goes away.
TEST_F(MainWindow, WhenTheScreensChangeTheStripFollowsThePrimaryScreenAndTheMainWindowKeepsToOne) {
    using Screen = behaviour::Driver::Screen;
    // Within the 1280 x 1024 pixels Wine's screen has: Windows keeps windows within the screen it
    // knows, and here the monitors are only the layer's.
    driver->changeScreens({{"LEFT", {0, 0, 800, 600}}, {"RIGHT", {800, 0, 480, 600}}});
    driver->pressAccessKey(window, 'z');
    toolkit::Window& strip = *form.Strip.window;
    ASSERT_TRUE(driver->waitFor([&] { return strip.isOpen(); }));
    testing_support::startRun(form, std::string(400, 'x'));
    form.Timer1->setInterval(2000);
    form.Timer2->setInterval(2000);
    const std::size_t restingTitles = driver->sentTitles(strip).size();

    struct Change {
        const char* what;
        std::vector<Screen> screens;
        bool mainCentred;
    };
    const Change changes[] = {
        {"the primary screen's resolution changes",
         {{"LEFT", {0, 0, 900, 700}}, {"RIGHT", {900, 0, 380, 600}}},
         false},
        {"the primary screen changes",
         {{"RIGHT", {900, 0, 380, 600}}, {"LEFT", {0, 0, 900, 700}}},
         false},
        {"the primary screen goes away", {{"LEFT", {0, 0, 900, 700}}}, false},
        {"it comes back, primary again",
         {{"RIGHT", {900, 0, 380, 600}}, {"LEFT", {0, 0, 900, 700}}},
         false},
        {"the main window's screen goes away", {{"RIGHT", {900, 0, 380, 600}}}, true},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const toolkit::Rect mainBefore = driver->outerPixels(window);
        const int position = form.State.TickerPos;
        driver->changeScreens(change.screens);
        const toolkit::Rect primary = change.screens.front().pixels;
        EXPECT_TRUE(driver->waitFor([&] {
            const toolkit::Rect outer = driver->outerPixels(strip);
            return outer.left == primary.left && outer.top == primary.top &&
                   outer.width == primary.width;
        })) << "strip window at "
            << driver->outerPixels(strip).left << ", " << driver->outerPixels(strip).top << ", "
            << driver->outerPixels(strip).width << " wide";
        EXPECT_EQ(strip.left(), 0);
        EXPECT_EQ(strip.top(), 0);
        EXPECT_EQ(strip.width(), platform.screenWidth());
        if (change.mainCentred) {
            EXPECT_TRUE(driver->waitFor([&] {
                const toolkit::Rect outer = driver->outerPixels(window);
                return std::abs(outer.left + outer.width / 2 -
                                (primary.left + primary.width / 2)) <= 1 &&
                       std::abs(outer.top + outer.height / 2 -
                                (primary.top + primary.height / 2)) <= 1;
            }));
        } else {
            driver->idle(100);
            EXPECT_EQ(driver->outerPixels(window), mainBefore);
        }
        // The run goes on where it was, in the same window.
        EXPECT_TRUE(strip.isOpen());
        EXPECT_TRUE(form.State.StripMode);
        EXPECT_GE(form.State.TickerPos, position);
        EXPECT_TRUE(form.Timer1->enabled());
        EXPECT_TRUE(form.Timer2->enabled());
        EXPECT_EQ(form.Timer1->interval(), 2000);
    }
    // No title the strip window opens with came after the run started.
    const std::vector<std::string> titles = driver->sentTitles(strip);
    for (std::size_t i = restingTitles; i < titles.size(); ++i) {
        EXPECT_NE(titles[i], "ペリモ ウインドウ");
    }
    EXPECT_EQ(window.title(), "ペリモ");
}

}  // namespace
