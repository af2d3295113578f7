// Titles reach the window system paced to the display and to what it takes, whatever rate they
// are set at: the latest at most once a refresh and only once the last is taken, never the same
// twice in a row, the last one always.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/behaviour/driver.h"
#include "toolkit/title_pacer.h"

namespace {

using behaviour::Driver;

const layout::Window& pacedLayout() {
    static const layout::Window window = {
        .title = "ペリモ", .left = 1500, .top = 1500, .clientWidth = 3000, .clientHeight = 1500};
    return window;
}

std::string frame(int i) {
    return "題 " + std::to_string(i) + " のテキスト";
}

class TitlePacing : public ::testing::Test {
protected:
    std::unique_ptr<Driver> driver = behaviour::makeDriver();
    std::unique_ptr<toolkit::Window> window = driver->platform().createWindow(pacedLayout());

    void SetUp() override {
        window->show();
        ASSERT_TRUE(driver->waitFor([&] { return driver->shownTitle(*window) == "ペリモ"; }));
    }

    std::vector<std::string> sent() { return driver->sentTitles(*window); }

    // Sets the titles in one turn of the event loop, waits for the last to arrive and gives back
    // what was sent meanwhile.
    std::vector<std::string> burst(int from, int to) {
        const std::size_t before = sent().size();
        for (int i = from; i < to; ++i) {
            window->setTitle(frame(i));
            EXPECT_EQ(window->title(), frame(i));
        }
        const std::string last = frame(to - 1);
        EXPECT_TRUE(driver->waitFor([&] { return !sent().empty() && sent().back() == last; }));
        EXPECT_TRUE(driver->waitFor([&] { return driver->shownTitle(*window) == last; }));
        const std::vector<std::string> all = sent();
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }

    void TearDown() override {
        const std::vector<std::string> all = sent();
        for (std::size_t i = 1; i < all.size(); ++i) {
            EXPECT_NE(all[i], all[i - 1]) << "sent twice in a row";
        }
    }
};

TEST_F(TitlePacing, ABurstReachesTheWindowSystemAsAFewOfItsTitlesEndingWithTheLast) {
    const std::vector<std::string> arrived = burst(0, 2000);
    // One may go at once, the rest wait for the next refresh, where only the latest counts.
    EXPECT_LE(arrived.size(), 2u);
    ASSERT_FALSE(arrived.empty());
    EXPECT_EQ(arrived.back(), frame(1999));
    if (arrived.size() == 2) {
        EXPECT_EQ(arrived.front(), frame(0));
    }

    driver->idle(200);
    EXPECT_EQ(sent().back(), frame(1999)) << "nothing more after the last";
}

TEST_F(TitlePacing, AnUnchangedTitleIsNotSentAgain) {
    (void)burst(0, 1);
    const std::size_t before = sent().size();
    window->setTitle(frame(0));
    driver->idle(200);
    window->setTitle(frame(1));
    window->setTitle(frame(0));
    driver->idle(200);
    window->setTitle(frame(0));
    driver->idle(200);
    const std::vector<std::string> all = sent();
    EXPECT_LE(all.size() - before, 2u);
    EXPECT_EQ(all.back(), frame(0));
}

TEST_F(TitlePacing, TitlesSetFurtherApartThanARefreshAllArriveInOrder) {
    std::vector<std::string> expected;
    const std::size_t before = sent().size();
    for (int i = 0; i < 12; ++i) {
        window->setTitle(frame(i));
        expected.push_back(frame(i));
        ASSERT_TRUE(driver->waitFor([&] { return sent().back() == frame(i); })) << i;
        driver->idle(50);  // a few refreshes pass before the next frame
    }
    const std::vector<std::string> all = sent();
    EXPECT_EQ(
        std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
        expected);
}

TEST_F(TitlePacing, AMinimizedWindowStillGetsTheLastTitle) {
    window->minimize();
    ASSERT_TRUE(driver->waitFor([&] { return window->minimized(); }));
    EXPECT_EQ(burst(0, 500).back(), frame(499));
    EXPECT_TRUE(window->minimized());
}

TEST_F(TitlePacing, AWindowNeverShownStillGetsTheLastTitle) {
    window = driver->platform().createWindow(pacedLayout());
    EXPECT_EQ(burst(0, 500).back(), frame(499));
}

TEST_F(TitlePacing, TwoWindowsArePacedEachOnItsOwn) {
    std::unique_ptr<toolkit::Window> other = driver->platform().createWindow(pacedLayout());
    other->show();
    for (int i = 0; i < 300; ++i) {
        window->setTitle(frame(i));
        other->setTitle(frame(1000 + i));
    }
    EXPECT_TRUE(driver->waitFor([&] { return driver->shownTitle(*window) == frame(299); }));
    EXPECT_TRUE(driver->waitFor([&] { return driver->shownTitle(*other) == frame(1299); }));
    EXPECT_EQ(driver->sentTitles(*other).back(), frame(1299));
}

// A window system that takes titles only when told to: the rule every backend's pacing follows,
// driven refresh by refresh.
class SlowWindowSystem : public ::testing::Test {
protected:
    toolkit::TitlePacer pacer;
    std::vector<std::string> sent;

    void set(int i) {
        if (pacer.set(frame(i))) {
            sent.push_back(frame(i));
        }
    }
    void keep(const std::optional<std::string>& title) {
        if (title) {
            sent.push_back(*title);
        }
    }
    void refresh() { keep(pacer.refresh()); }
    void take() { keep(pacer.taken()); }
};

TEST_F(SlowWindowSystem, NothingMoreIsSentUntilItTakesTheLastThenTheLatest) {
    set(0);
    EXPECT_EQ(sent, std::vector{frame(0)});
    for (int i = 1; i < 600; ++i) {  // ten seconds of refreshes with the window system stopped
        set(i);
        refresh();
    }
    EXPECT_EQ(sent.size(), 1u) << "sent while the last was not taken";
    EXPECT_TRUE(pacer.inFlight());
    take();
    EXPECT_EQ(sent.back(), frame(599)) << "the latest goes as soon as the last is taken";
    take();
    refresh();
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(SlowWindowSystem, ATitleTakenWithinARefreshStillWaitsForTheRefresh) {
    set(0);
    take();
    set(1);
    take();
    EXPECT_EQ(sent, std::vector{frame(0)});
    refresh();
    EXPECT_EQ(sent.back(), frame(1));
}

TEST_F(SlowWindowSystem, TheRestingTitleArrivesOnceTakenWhateverTheOrder) {
    // Taken first and refreshed after, refreshed first and taken after, set after both.
    set(0);
    set(1);
    take();
    refresh();
    EXPECT_EQ(sent.back(), frame(1));
    set(2);
    refresh();
    take();
    EXPECT_EQ(sent.back(), frame(2));
    refresh();
    take();
    set(3);
    EXPECT_EQ(sent.back(), frame(3)) << "goes at once: nothing in flight, a refresh passed";
    EXPECT_EQ(sent.size(), 4u);
}

TEST_F(SlowWindowSystem, ATitleBackToTheOneTakenIsNotSentAgain) {
    set(0);
    set(1);
    set(0);
    refresh();
    take();
    EXPECT_EQ(sent, std::vector{frame(0)});
    EXPECT_FALSE(pacer.inFlight());
}

}  // namespace
