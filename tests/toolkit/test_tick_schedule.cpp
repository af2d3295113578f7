// The timers' schedule on a clock that moves only when the test moves it.
#include "toolkit/tick_schedule.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::chrono_literals;
using toolkit::TickClock;
using toolkit::TickSchedule;

// The backend's side: a clock, a refresh, and the wake-up last asked for.
struct FakeHost final : toolkit::TickHost {
    TickClock::time_point time = TickClock::time_point{} + 1h;
    TickClock::duration refreshPeriod = 16ms;
    std::optional<TickClock::time_point> wake;

    TickClock::time_point now() const override { return time; }
    TickClock::duration refresh() const override { return refreshPeriod; }
    void wakeAt(std::optional<TickClock::time_point> at) override { wake = at; }
};

class TickScheduleTest : public ::testing::Test {
protected:
    FakeHost host;
    TickSchedule schedule{host};
    std::string log;  // a letter for each tick, the timer's

    std::unique_ptr<toolkit::Timer> running(int interval, char letter) {
        auto timer = schedule.createTimer(interval);
        timer->onTick([this, letter] { log += letter; });
        timer->setEnabled(true);
        return timer;
    }

    // The program stalls, then wakes once.
    void stallAndWake(TickClock::duration stall) {
        host.time += stall;
        schedule.catchUp();
    }

    // Time passes, and the program wakes whenever it asked to; returns how many times it woke.
    int runFor(TickClock::duration span) {
        const TickClock::time_point end = host.time + span;
        int wakes = 0;
        while (host.wake && *host.wake <= end) {
            host.time = std::max(host.time, *host.wake);
            schedule.catchUp();
            ++wakes;
        }
        host.time = end;
        return wakes;
    }
};

TEST_F(TickScheduleTest, EveryTickDueRunsOnceInDueOrderAcrossTimers) {
    auto a = running(3, 'a');
    auto b = running(5, 'b');
    stallAndWake(15ms);
    // Due at 3 6 9 12 15 and 5 10 15; at 15 the timer made first goes first.
    EXPECT_EQ(log, "abaabaab");
    stallAndWake(1ms);
    EXPECT_EQ(log, "abaabaab");

    // The ticker's two timers at 1 ms: 100 ms late, 100 steps each, taking turns.
    log.clear();
    a->setInterval(1);
    b->setInterval(1);
    stallAndWake(100ms);
    std::string turns;
    for (int i = 0; i < 100; ++i) {
        turns += "ab";
    }
    EXPECT_EQ(log, turns);
}

TEST_F(TickScheduleTest, AHandlerThatDisablesATimerEndsItsCatchUpAtOnce) {
    auto self = running(1, 's');
    auto other = running(1, 'o');
    auto last = running(1, 'l');
    int selfTicks = 0;
    // As the step does at the end of the text.
    self->onTick([&] {
        log += 's';
        if (++selfTicks == 3) {
            self->setEnabled(false);
            last->setEnabled(false);
        }
    });
    stallAndWake(10ms);
    EXPECT_EQ(log, "solsolsoooooooo");
    stallAndWake(10ms);
    EXPECT_EQ(log, "solsolso" + std::string(17, 'o'));
}

TEST_F(TickScheduleTest, TicksBeyondTheBoundAreDroppedAndTheRhythmGoesOn) {
    struct Case {
        TickClock::duration stall;
        std::size_t ticks;  // of the two timers together
    };
    const Case cases[] = {{200ms, 400}, {250ms, 500}, {10s, 500}, {3600s, 500}};
    for (const Case& stall : cases) {
        auto a = running(1, 'a');
        auto b = running(1, 'b');
        log.clear();
        stallAndWake(stall.stall);
        EXPECT_EQ(log.size(), stall.ticks) << stall.stall.count();
        log.clear();
        stallAndWake(1ms);
        EXPECT_EQ(log, "ab") << stall.stall.count();
    }
    EXPECT_EQ(TickSchedule::kCatchUpBound, 250ms);
}

TEST_F(TickScheduleTest, AnIntervalChangeTakesEffectFromTheNextDueTick) {
    // Slower: the tick due next comes as planned, the ones after it at the new interval.
    auto timer = running(10, 'a');
    stallAndWake(25ms);  // due at 10 and 20
    timer->setInterval(100);
    stallAndWake(110ms);  // at 30 and 130
    EXPECT_EQ(log, "aaaa");

    // Faster: the next tick comes one new interval from the change, not at the old time.
    log.clear();
    timer->setInterval(1000);
    stallAndWake(50ms);
    timer->setInterval(1);
    stallAndWake(10ms);
    EXPECT_EQ(log, std::string(10, 'a'));

    // In the middle of a catch-up, from its own handler: the tick due next was planned at 1 ms.
    log.clear();
    timer->onTick([&] {
        log += 'a';
        if (log.size() == 3) {
            timer->setInterval(5);
        }
    });
    stallAndWake(10ms);  // at 1 2 3, then 4 and 9
    EXPECT_EQ(log, "aaaaa");
    EXPECT_TRUE(timer->enabled());
}

TEST_F(TickScheduleTest, FastTimersWakeTheProgramOnceARefreshAndCatchUpThere) {
    struct Case {
        int interval;
        TickClock::duration span;
        int wakes;
        std::size_t ticks;  // of the two timers together
    };
    const Case cases[] = {
        {1, 1s, 63, 2000},      // the first tick, then one wake-up a refresh of 16 ms
        {10, 1s, 62, 200},      // under a refresh still: from a refresh after the last
        {16, 160ms, 10, 20},    // a refresh: each tick on its own wake-up
        {180, 1800ms, 10, 20},  // the 180 ms target
        {1000, 3s, 3, 6},       // the interval at start-up
    };
    for (const Case& rate : cases) {
        auto a = running(rate.interval, 'a');
        auto b = running(rate.interval, 'b');
        log.clear();
        EXPECT_EQ(runFor(rate.span), rate.wakes) << rate.interval;
        schedule.catchUp();  // what is due at the end, the clock's count
        EXPECT_EQ(log.size(), rate.ticks) << rate.interval;
    }

    // Ticks of a refresh or longer come when due, to the nanosecond.
    auto slow = running(180, 's');
    EXPECT_EQ(host.wake, host.time + 180ms);

    // A refresh-long wait at 1 ms: 16 steps for each timer.
    slow.reset();
    auto a = running(1, 'a');
    auto b = running(1, 'b');
    runFor(100ms);
    log.clear();
    ASSERT_TRUE(host.wake);
    host.time = *host.wake;
    schedule.catchUp();
    EXPECT_EQ(log.size(), 32u);
    EXPECT_EQ(host.wake, host.time + 16ms);
}

// The title pacer's way of using it: after a send, a call one refresh later that may send again.
TEST_F(TickScheduleTest, ARefreshCallSharesTheFastTicksWakeUpsAndComesAfterTheirTicks) {
    auto a = running(1, 'a');
    auto b = running(1, 'b');
    std::unique_ptr<toolkit::RefreshCall> refresh;
    refresh = schedule.createRefreshCall([&] {
        log += 'r';
        host.time += 100us;  // sending a title takes a while
        refresh->request();
    });
    refresh->request();  // between wake-ups: the first call may come on a wake-up of its own
    runFor(100ms);
    log.clear();
    // From then on one wake-up a refresh for both, each call after the 32 ticks due with it.
    EXPECT_EQ(runFor(160ms), 10);
    std::string wake;
    for (int i = 0; i < 16; ++i) {
        wake += "ab";
    }
    wake += 'r';
    std::string wakes;
    for (int i = 0; i < 10; ++i) {
        wakes += wake;
    }
    EXPECT_EQ(log, wakes);

    // Alone, a call comes one refresh after it was asked for, and once for each request.
    a.reset();
    b.reset();
    log.clear();
    refresh = schedule.createRefreshCall([&] { log += 'r'; });
    host.time += 5ms;
    refresh->request();
    EXPECT_EQ(host.wake, host.time + 16ms);
    EXPECT_EQ(runFor(100ms), 1);
    EXPECT_EQ(log, "r");
    EXPECT_FALSE(host.wake);

    // A call that is gone asks for no wake-up.
    refresh->request();
    refresh.reset();
    EXPECT_FALSE(host.wake);
}

TEST_F(TickScheduleTest, NoWakeUpIsAskedForWhenNoTimerRuns) {
    auto timer = running(1, 'a');
    EXPECT_TRUE(host.wake);
    timer->setEnabled(false);
    EXPECT_FALSE(host.wake);
    timer->setEnabled(true);
    EXPECT_TRUE(host.wake);
    timer.reset();
    EXPECT_FALSE(host.wake);
}

TEST_F(TickScheduleTest, HandlersMayNestACatchUpDestroyTheirTimerOrHaltTheTicks) {
    // A modal dialog opened from a tick: the ticks go on inside it, none twice, none lost.
    auto a = running(1, 'a');
    auto b = running(1, 'b');
    bool nested = false;
    a->onTick([&] {
        log += 'a';
        if (!nested) {
            nested = true;
            host.time += 4ms;
            schedule.catchUp();
            log += '|';
        }
    });
    stallAndWake(2ms);  // 1 ms is due; the nested loop runs to 6 ms
    EXPECT_EQ(log, "abababababab|");

    // A timer destroyed by its own handler goes without a further tick.
    log.clear();
    a->onTick([&] {
        log += 'a';
        a.reset();
    });
    stallAndWake(5ms);
    EXPECT_EQ(log, "abbbbb");

    // The program ends in the middle of a catch-up: nothing more runs until it runs again.
    log.clear();
    b->onTick([&] {
        log += 'b';
        schedule.halt();
    });
    stallAndWake(5ms);
    EXPECT_EQ(log, "b");
    EXPECT_FALSE(host.wake);
    stallAndWake(5ms);
    EXPECT_EQ(log, "b");
    schedule.resume();
    EXPECT_TRUE(host.wake);
}

}  // namespace
