// The backend's timers, ticking for real. Time passing is measured in another timer's ticks, never
// in sleeps.
#include <QTest>

#include "tests/support/test_platform.h"

using testing_support::TestPlatform;

namespace {

struct Counted {
    std::unique_ptr<toolkit::Timer> timer;
    int ticks = 0;

    Counted(toolkit::Platform& platform, int interval) : timer(platform.createTimer(interval)) {
        timer->onTick([this] { ++ticks; });
    }
};

// Runs the event loop until `clock` has ticked `count` more times.
bool letTicksPass(Counted& clock, int count) {
    const int until = clock.ticks + count;
    clock.timer->setEnabled(true);
    return QTest::qWaitFor([&] { return clock.ticks >= until; }, 20000);
}

}  // namespace

class TimerTest : public QObject {
    Q_OBJECT

private slots:
    void startsDisabledAndAnIntervalChangeKeepsTheFlag() {
        TestPlatform platform;
        Counted counted(platform, 1000);
        QCOMPARE(counted.timer->interval(), 1000);
        QVERIFY(!counted.timer->enabled());
        counted.timer->setInterval(1);
        QVERIFY(!counted.timer->enabled());
        counted.timer->setEnabled(true);
        counted.timer->setInterval(2000);
        QVERIFY(counted.timer->enabled());
        QCOMPARE(counted.timer->interval(), 2000);
    }

    void aOneMillisecondTimerKeepsTicking() {
        TestPlatform platform;
        Counted counted(platform, 1);
        counted.timer->setEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(counted.ticks >= 20, 20000);
        QVERIFY(counted.timer->enabled());
    }

    void aNewIntervalTakesEffectWhileRunning() {
        TestPlatform platform;
        Counted counted(platform, 600000);
        counted.timer->setEnabled(true);
        counted.timer->setInterval(1);
        QTRY_VERIFY_WITH_TIMEOUT(counted.ticks >= 3, 20000);
    }

    void noTickComesAfterDisabling() {
        TestPlatform platform;
        Counted clock(platform, 1);
        Counted self(platform, 1);
        Counted other(platform, 1);
        // One stops itself in its first tick; the other is stopped from a tick of the first,
        // when both are due in the same turn of the event loop.
        self.timer->onTick([&] {
            ++self.ticks;
            self.timer->setEnabled(false);
            other.timer->setEnabled(false);
        });
        other.timer->setEnabled(true);
        self.timer->setEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(self.ticks == 1, 20000);
        const int otherTicks = other.ticks;
        QVERIFY(letTicksPass(clock, 50));
        QCOMPARE(self.ticks, 1);
        QCOMPARE(other.ticks, otherTicks);
    }

    void aTimerDestroyedWhileRunningTicksNoMore() {
        TestPlatform platform;
        Counted clock(platform, 1);
        auto doomed = std::make_unique<Counted>(platform, 1);
        doomed->timer->setEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(doomed->ticks >= 1, 20000);
        doomed.reset();
        QVERIFY(letTicksPass(clock, 20));
    }
};

QTEST_MAIN(TimerTest)
#include "tst_timer.moc"
