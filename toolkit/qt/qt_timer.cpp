#include "toolkit/qt/qt_timer.h"

#include <algorithm>
#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace qtbackend {

namespace {

#ifdef Q_OS_LINUX
int openClock() {
    return timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
}

// Fires every `milliseconds` from now on a fixed schedule, so late ticks never push the later
// ones back; zero stops it and drops any expiry not yet read.
void setClock(int clock, int milliseconds) {
    itimerspec schedule = {};
    schedule.it_interval.tv_sec = milliseconds / 1000;
    schedule.it_interval.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000;
    schedule.it_value = schedule.it_interval;
    timerfd_settime(clock, 0, &schedule, nullptr);
}

// True when the clock has expired at least once since the last read. Expiries that piled up
// while the program was held up count as one tick, as with window-message timers.
bool takeExpiries(int clock) {
    std::uint64_t expiries = 0;
    return read(clock, &expiries, sizeof expiries) == sizeof expiries && expiries > 0;
}

void closeClock(int clock) {
    close(clock);
}
#else
int openClock() {
    return -1;
}
void setClock(int, int) {}
bool takeExpiries(int) {
    return false;
}
void closeClock(int) {}
#endif

}  // namespace

QtTimer::QtTimer(int interval) : interval_(interval), clock_(openClock()) {
    if (clock_ >= 0) {
        clockWatch_ = std::make_unique<QSocketNotifier>(clock_, QSocketNotifier::Read);
        clockWatch_->setEnabled(false);
        QObject::connect(clockWatch_.get(), &QSocketNotifier::activated, [this] { clockFired(); });
    } else {
        fallback_.setTimerType(Qt::PreciseTimer);
        fallback_.setInterval(interval);
        QObject::connect(&fallback_, &QTimer::timeout, [this] { deliver(); });
    }
}

QtTimer::~QtTimer() {
    clockWatch_.reset();
    if (clock_ >= 0) {
        closeClock(clock_);
    }
}

// A running timer starts its new rhythm from now.
void QtTimer::setInterval(int milliseconds) {
    interval_ = milliseconds;
    if (clock_ < 0) {
        fallback_.setInterval(milliseconds);
    } else if (enabled_) {
        restartClock();
    }
}

// Enabling a running timer leaves its rhythm alone.
void QtTimer::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    if (clock_ < 0) {
        if (enabled) {
            fallback_.start();
        } else {
            fallback_.stop();
        }
        return;
    }
    if (enabled) {
        restartClock();
    } else {
        setClock(clock_, 0);
    }
    clockWatch_->setEnabled(enabled);
}

void QtTimer::restartClock() {
    // A zero interval would stop the clock, so the shortest it runs at is 1 ms.
    setClock(clock_, std::max(interval_, 1));
}

// The clock may have been stopped between its expiry and this call; then nothing is read.
void QtTimer::clockFired() {
    if (takeExpiries(clock_) && enabled_) {
        deliver();
    }
}

void QtTimer::deliver() {
    if (tick_) {
        tick_();
    }
}

}  // namespace qtbackend
