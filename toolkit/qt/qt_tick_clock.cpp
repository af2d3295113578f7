#include "toolkit/qt/qt_tick_clock.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdint>

#include "toolkit/qt/refresh_rate.h"

#ifdef Q_OS_LINUX
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace qtbackend {

using toolkit::TickClock;

namespace {

#ifdef Q_OS_LINUX
int openClock() {
    return timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
}

// The steady clock is CLOCK_MONOTONIC here, so its time points go to the kernel as they are. A
// time that has passed fires at once; none stops the clock.
void setClock(int clock, std::optional<TickClock::time_point> at) {
    itimerspec when = {};
    if (at) {
        const auto nanoseconds =
            std::max<std::int64_t>(1, std::chrono::nanoseconds(at->time_since_epoch()).count());
        when.it_value.tv_sec = nanoseconds / 1000000000;
        when.it_value.tv_nsec = nanoseconds % 1000000000;
    }
    timerfd_settime(clock, TFD_TIMER_ABSTIME, &when, nullptr);
}

void takeExpiries(int clock) {
    std::uint64_t expiries = 0;
    (void)read(clock, &expiries, sizeof expiries);
}

void closeClock(int clock) {
    close(clock);
}
#else
int openClock() {
    return -1;
}
void setClock(int, std::optional<TickClock::time_point>) {}
void takeExpiries(int) {}
void closeClock(int) {}
#endif

}  // namespace

QtTickClock::QtTickClock() : clock_(openClock()), schedule_(*this) {
    if (clock_ >= 0) {
        clockWatch_ = std::make_unique<QSocketNotifier>(clock_, QSocketNotifier::Read);
        QObject::connect(clockWatch_.get(), &QSocketNotifier::activated, [this] { woken(); });
    } else {
        fallback_.setSingleShot(true);
        fallback_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&fallback_, &QTimer::timeout, [this] { schedule_.catchUp(); });
    }
}

QtTickClock::~QtTickClock() {
    clockWatch_.reset();
    if (clock_ >= 0) {
        closeClock(clock_);
        clock_ = -1;
    }
}

// The clock stays readable while the schedule catches up. A wake-up asked for at once meanwhile
// (the schedule asks for one before each tick's handler, for an event loop nested in it) is then
// already there, and the one asked for at the end sets the clock anew, which also clears it: one
// call to the kernel a wake-up, not three.
void QtTickClock::woken() {
    expired_ = true;
    askedAtOnce_ = false;
    schedule_.catchUp();
    if (expired_ && !askedAtOnce_) {
        takeExpiries(clock_);
        expired_ = false;
    }
}

// The primary screen's.
TickClock::duration QtTickClock::refresh() const {
    return std::chrono::duration_cast<TickClock::duration>(
        std::chrono::duration<double>(1 / refreshHertz(QGuiApplication::primaryScreen())));
}

void QtTickClock::wakeAt(std::optional<TickClock::time_point> at) {
    if (clock_ >= 0) {
        askedAtOnce_ = expired_ && at && *at <= TickClock::now();
        if (!askedAtOnce_) {
            setClock(clock_, at);
            expired_ = false;
        }
    } else if (!at) {
        fallback_.stop();
    } else {
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*at - TickClock::now());
        fallback_.start(static_cast<int>(std::max<std::int64_t>(0, wait.count())));
    }
}

}  // namespace qtbackend
