// The speed bar and its seven click targets on the real Qt backend, driven by mouse and keyboard.
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include "shell/form1.h"
#include "tests/support/main_window.h"
#include "tests/support/test_platform.h"
#include "ticker/speed.h"
#include "toolkit/qt/qt_window.h"

using testing_support::child;
using testing_support::mainWidget;
using testing_support::showActive;
using testing_support::startRun;
using testing_support::TestPlatform;

namespace {

// Each test builds its own Form1 on a TestPlatform, acts on the speed bar or its click targets,
// and checks what reached the timers. The path is the same throughout: input moves the bar, and a
// real change of its value is passed on to the intervals of both Timer1 and Timer2. partOf finds
// where to click or drag, and expectSpeed checks that bar and timers agree. A form shown with its
// timers as laid out starts at 1000 with both timers off, and many expected numbers count on that.
QScrollBar* speedBar(Form1& form) {
    return child<QScrollBar>(form, form1_controls::HScroll1);
}

// Where the style draws one part of the bar (an arrow, the track either side of the thumb, the
// thumb), so a click lands on it whatever the style.
QRect partOf(QScrollBar* bar, QStyle::SubControl part) {
    // initFrom fills in only the general widget state, such as size and enabled state, so the
    // range, position and steps are copied by hand; without them the style would place the thumb
    // for some other bar. The rectangle is in the bar's own coordinates and fits only the current
    // value, so ask again after the thumb has moved.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.state |= QStyle::State_Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

// A failed QCOMPARE returns from this helper only: the test is marked as failed, but its remaining
// lines still run.
void expectSpeed(Form1& form, int milliseconds) {
    QCOMPARE(form.HScroll1.value(), milliseconds);
    QCOMPARE(form.Timer1->interval(), milliseconds);
    QCOMPARE(form.Timer2->interval(), milliseconds);
}

}  // namespace

// Qt Test runs a test once for each row of the function with the same name plus _data, so the
// names given to QFETCH must match the columns added there.
class SpeedTest : public QObject {
    Q_OBJECT

private slots:
    // The bar takes Timer1's interval first, then Timer2's: timers set apart before the window
    // opens show which was read first and how many changes followed.
    void startUpTakesTimer1ThenTimer2_data() {
        QTest::addColumn<int>("timer1");
        QTest::addColumn<int>("timer2");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("changes");
        QTest::newRow("as laid out") << 1000 << 1000 << 1000 << 1;
        // The bar goes from 1 to 700, and that change writes 700 to both timers. Timer2's 1300 is
        // gone by the time it is read, so the second assignment changes nothing.
        QTest::newRow("Timer1 wins") << 700 << 1300 << 700 << 1;
        // Here Timer1's 1 equals the bar's starting value, so no change follows and Timer2 keeps
        // its 1300. Reading Timer2 then moves the bar from 1 to 1300, which sets both timers.
        QTest::newRow("Timer1 already shown") << 1 << 1300 << 1300 << 1;
    }
    void startUpTakesTimer1ThenTimer2() {
        QFETCH(int, timer1);
        QFETCH(int, timer2);
        QFETCH(int, speed);
        QFETCH(int, changes);
        TestPlatform platform;
        Form1 form(platform);
        // The spy must exist before Show, because the changes being counted happen while the
        // window opens.
        QSignalSpy changed(speedBar(form), &QScrollBar::valueChanged);
        QCOMPARE(form.HScroll1.value(), 1);
        form.Timer1->setInterval(timer1);
        form.Timer2->setInterval(timer2);
        form.Show();
        QCOMPARE(changed.count(), changes);
        expectSpeed(form, speed);
        QVERIFY(!form.Timer1->enabled());
        QVERIFY(!form.Timer2->enabled());
    }

    void eachTargetSetsTheBarAndBothIntervals_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("speed");
        for (const ticker::SpeedTarget& target : ticker::kSpeedTargets) {
            // The label serves both as the row's name and as the name by which the test finds the
            // widget to click.
            QTest::newRow(target.label) << QString::fromLatin1(target.label) << target.milliseconds;
        }
    }
    void eachTargetSetsTheBarAndBothIntervals() {
        QFETCH(QString, label);
        QFETCH(int, speed);
        TestPlatform platform;
        Form1 form(platform);
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWidget(form)));
        // Made after Show, so that the change at start-up is not counted with the click's.
        QSignalSpy changed(speedBar(form), &QScrollBar::valueChanged);
        QWidget* target = child(form, label.toLatin1().constData());
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        expectSpeed(form, speed);
        QCOMPARE(changed.count(), speed == 1000 ? 0 : 1);  // 1000 is already set at start-up
    }

    void settingTheSameValueRaisesNoChange() {
        TestPlatform platform;
        Form1 form(platform);
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWidget(form)));
        QSignalSpy changed(speedBar(form), &QScrollBar::valueChanged);
        // Intervals set behind the bar's back show whether the change rule ran.
        form.Timer1->setInterval(7);
        form.Timer2->setInterval(7);
        // The bar already holds 1000, so neither this assignment nor the click below is a change.
        // Had either one run the change rule, the 7s would have been overwritten with 1000.
        form.HScroll1.setValue(1000);
        QWidget* middle = child(form, form1_controls::Label10);
        QTest::mouseClick(middle, Qt::LeftButton, {}, middle->rect().center());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(form.Timer1->interval(), 7);
        QCOMPARE(form.Timer2->interval(), 7);
    }

    // Arrows move by 20 and the track by 100, never past 1 or 2000. At either end the track on
    // the far side of the thumb has no room left to click, so the arrows test the ends there.
    void mouseStepsStayInRange_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("to");
        const int right = QStyle::SC_ScrollBarAddLine;
        const int left = QStyle::SC_ScrollBarSubLine;
        const int trackRight = QStyle::SC_ScrollBarAddPage;
        const int trackLeft = QStyle::SC_ScrollBarSubPage;
        QTest::newRow("right arrow") << 1000 << right << 1020;
        QTest::newRow("left arrow") << 1000 << left << 980;
        QTest::newRow("track right") << 1000 << trackRight << 1100;
        QTest::newRow("track left") << 1000 << trackLeft << 900;
        // From here some rows would overshoot and are held at the end: 1990 + 20 gives 2000, not
        // 2010, and 10 - 20 gives 1, not -10. The row names say Min for the 2000 end and Max for
        // the 1 end.
        QTest::newRow("right arrow near Min") << 1990 << right << 2000;
        QTest::newRow("right arrow at Min") << 2000 << right << 2000;
        QTest::newRow("track right near Min") << 1950 << trackRight << 2000;
        QTest::newRow("left arrow near Max") << 10 << left << 1;
        QTest::newRow("left arrow at Max") << 1 << left << 1;
        QTest::newRow("track left near Max") << 50 << trackLeft << 1;
        // Steps count from the current value and are not rounded to multiples of 20: 1 + 20 is 21.
        QTest::newRow("right arrow from Max") << 1 << right << 21;
        QTest::newRow("track left from Min") << 2000 << trackLeft << 1900;
    }
    void mouseStepsStayInRange() {
        QFETCH(int, from);
        QFETCH(int, part);
        QFETCH(int, to);
        TestPlatform platform;
        Form1 form(platform);
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWidget(form)));
        form.HScroll1.setValue(from);
        QScrollBar* bar = speedBar(form);
        // Taken after setValue, since the track on either side of the thumb grows and shrinks with
        // the value.
        const QRect area = partOf(bar, static_cast<QStyle::SubControl>(part));
        QVERIFY2(!area.isEmpty(), "nothing to click");
        QTest::mouseClick(bar, Qt::LeftButton, {}, area.center());
        expectSpeed(form, to);
    }

    void keysStepLikeTheMouse_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("right") << 1000 << int(Qt::Key_Right) << 1020;
        QTest::newRow("left") << 1000 << int(Qt::Key_Left) << 980;
        QTest::newRow("page down") << 1000 << int(Qt::Key_PageDown) << 1100;
        QTest::newRow("page up") << 1000 << int(Qt::Key_PageUp) << 900;
        QTest::newRow("down") << 1000 << int(Qt::Key_Down) << 1020;
        QTest::newRow("up") << 1000 << int(Qt::Key_Up) << 980;
        QTest::newRow("end") << 1000 << int(Qt::Key_End) << 2000;
        QTest::newRow("home") << 1000 << int(Qt::Key_Home) << 1;
        QTest::newRow("right near Min") << 1990 << int(Qt::Key_Right) << 2000;
        QTest::newRow("page down at Min") << 2000 << int(Qt::Key_PageDown) << 2000;
        QTest::newRow("left near Max") << 10 << int(Qt::Key_Left) << 1;
        QTest::newRow("page up near Max") << 50 << int(Qt::Key_PageUp) << 1;
        QTest::newRow("left at Max") << 1 << int(Qt::Key_Left) << 1;
    }
    void keysStepLikeTheMouse() {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        TestPlatform platform;
        Form1 form(platform);
        // Keyboard focus needs an active window, so being exposed, which is enough for the mouse
        // tests, is not enough here.
        QVERIFY(showActive(form));
        form.HScroll1.setValue(from);
        QScrollBar* bar = speedBar(form);
        bar->setFocus();
        QTRY_VERIFY(bar->hasFocus());
        QTest::keyClick(bar, static_cast<Qt::Key>(key));
        expectSpeed(form, to);
    }

    void aDragChangesOnceOnRelease() {
        TestPlatform platform;
        Form1 form(platform);
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWidget(form)));
        QScrollBar* bar = speedBar(form);
        QSignalSpy changed(bar, &QScrollBar::valueChanged);
        const QPoint grip = partOf(bar, QStyle::SC_ScrollBarSlider).center();
        const QRect groove = partOf(bar, QStyle::SC_ScrollBarGroove);
        QTest::mousePress(bar, Qt::LeftButton, {}, grip);
        // The mouse goes left in steps of 10 pixels at the height where it gripped the thumb.
        // Keeping that height matters, as some styles snap the thumb back when the mouse strays
        // too far from the bar.
        for (int x = grip.x(); x >= groove.left(); x -= 10) {
            QTest::mouseMove(bar, QPoint(x, grip.y()));
        }
        QVERIFY(bar->sliderPosition() < 1000);  // the thumb did follow the mouse
        QCOMPARE(changed.count(), 0);
        // While the button is down only sliderPosition moves; value and both intervals stay at
        // 1000.
        expectSpeed(form, 1000);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(groove.left(), grip.y()));
        QCOMPARE(changed.count(), 1);
        // How many milliseconds a pixel is worth depends on the style and the bar's width, so the
        // result is compared with the thumb's own position instead of a fixed number.
        expectSpeed(form, bar->sliderPosition());
        QVERIFY(form.HScroll1.value() < 1000);
    }

    void aSpeedChangeDuringARunKeepsItGoing() {
        TestPlatform platform;
        Form1 form(platform);
        form.Show();
        startRun(form, "0123456789");
        // Puts the run partway through, so that a restart from the beginning would show.
        form.State.TickerPos = 4;
        QWidget* max = child(form, form1_controls::Label7);
        QTest::mouseClick(max, Qt::LeftButton, {}, max->rect().center());
        expectSpeed(form, 1);
        QVERIFY(form.Timer1->enabled());
        QVERIFY(form.Timer2->enabled());
        // The click itself neither steps the text nor rewinds it.
        QCOMPARE(form.State.TickerPos, 4);
        // It goes on at the new speed, from where it was, to the end.
        QTRY_VERIFY_WITH_TIMEOUT(!form.Timer1->enabled() && !form.Timer2->enabled(), 10000);
        // Ten characters end at position 11, one past the last. Each timer needs a tick there to
        // stop itself, and those ticks do not move the position further.
        QCOMPARE(form.State.TickerPos, 11);
        QCOMPARE(form.window->title(), std::string("ペリモ"));
    }

    void aSpeedChangeLeavesAStoppedTickerStopped() {
        TestPlatform platform;
        Form1 form(platform);
        form.Show();
        // Both values differ from the 1000 at start-up and from each other, so the change rule
        // runs twice; setting an interval must not switch a timer on.
        form.HScroll1.setValue(1);
        form.HScroll1.setValue(2000);
        QVERIFY(!form.Timer1->enabled());
        QVERIFY(!form.Timer2->enabled());
    }
};

QTEST_MAIN(SpeedTest)
#include "tst_speed.moc"
