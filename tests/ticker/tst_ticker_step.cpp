// The tick step, driven by calling it as each timer's tick would.
#include <QTest>

#include "shell/form1.h"
#include "tests/support/main_window.h"
#include "tests/support/test_platform.h"

using testing_support::startRun;
using testing_support::TestPlatform;

// These tests load a text, call TickerStep by hand and compare window titles, so the order of
// ticks is fixed; only the last test leaves ticking to the real timers. Both timers share one
// position in the text: a step shows the text from that position and moves it on by one, whichever
// timer is passed. Once the position is past the end, a step writes the resting title and stops
// only the timer it was given.
class TickerStepTest : public QObject {
    Q_OBJECT

private slots:
    void oneTimerRunsTheTextToTheRestingTitle() {
        TestPlatform platform;
        Form1 form(platform);
        form.Show();
        startRun(form, "abc");
        // startRun leaves both timers on; with Timer2 off, Timer1 alone accounts for every step.
        form.Timer2->setEnabled(false);
        QStringList titles;
        // Three characters take four ticks: three show text, and the fourth finds nothing left and
        // rests.
        for (int tick = 0; tick < 4; ++tick) {
            QVERIFY(form.Timer1->enabled());
            form.TickerStep(*form.Timer1);
            titles << QString::fromStdString(form.window->title());
        }
        QCOMPARE(titles, QStringList({"abc", "bc", "c", "ペリモ"}));
        QVERIFY(!form.Timer1->enabled());
    }

    void twoTimersAdvanceTwoCharactersPerIntervalAndEachStopsItself() {
        TestPlatform platform;
        Form1 form(platform);
        form.Show();
        startRun(form, "日本語です");
        QStringList titles;
        // Only the title after Timer2's step is recorded. Timer1 shows positions 1, 3 and 5,
        // Timer2 shows 2 and 4, and in the third round Timer2 finds position 6 past the five
        // characters and rests.
        for (int interval = 0; interval < 3; ++interval) {
            form.TickerStep(*form.Timer1);
            form.TickerStep(*form.Timer2);
            titles << QString::fromStdString(form.window->title());
        }
        QCOMPARE(titles, QStringList({"本語です", "です", "ペリモ"}));
        QVERIFY(form.Timer1->enabled());  // it stops at its own next tick
        QVERIFY(!form.Timer2->enabled());
        form.TickerStep(*form.Timer1);
        QVERIFY(!form.Timer1->enabled());
        QCOMPARE(form.window->title(), std::string("ペリモ"));
    }

    void anEmptyOrFinishedTextRestsAtTheFirstTick() {
        TestPlatform platform;
        Form1 form(platform);
        form.Show();
        // A title that no tick would write, so the resting title can only come from the step.
        form.window->setTitle("old frame");
        testing_support::loadText(form.State, "");
        form.Timer1->setEnabled(true);
        form.TickerStep(*form.Timer1);
        QCOMPARE(form.window->title(), std::string("ペリモ"));
        QVERIFY(!form.Timer1->enabled());
    }

    void stripModeWritesOnlyTheStripTitle() {
        TestPlatform platform;
        Form1 form(platform);
        form.Show();
        startRun(form, "ab");
        form.TickerStep(*form.Timer1);
        // The switch comes after one step: the main title rests at once, and the strip goes on
        // with "b", so the position is kept.
        form.Command5Cang_Click();
        QCOMPARE(form.window->title(), std::string("ペリモ"));
        form.TickerStep(*form.Timer1);
        QCOMPARE(form.Strip.window->title(), std::string("b"));
        form.TickerStep(*form.Timer1);
        QCOMPARE(form.Strip.window->title(), std::string("ペリモ ウインドウ"));
        QCOMPARE(form.window->title(), std::string("ペリモ"));
        QVERIFY(!form.Timer1->enabled());
        // Timer2 was never stepped, so nothing has stopped it.
        QVERIFY(form.Timer2->enabled());
    }

    void realTimersTickTheTextThrough() {
        TestPlatform platform;
        Form1 form(platform);
        form.Show();
        form.HScroll1.setValue(1);
        startRun(form, "abcdef");
        QTRY_VERIFY_WITH_TIMEOUT(!form.Timer1->enabled() && !form.Timer2->enabled(), 10000);
        QCOMPARE(form.window->title(), std::string("ペリモ"));
        // Six characters end at 7. How the two timers interleave is not fixed, so only the final
        // state is compared.
        QCOMPARE(form.State.TickerPos, 7);
    }
};

QTEST_MAIN(TickerStepTest)
#include "tst_ticker_step.moc"
