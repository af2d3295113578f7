#include "toolkit/win32/win32_timer.h"

#include <algorithm>

#include "toolkit/win32/node.h"

namespace win32backend {

Win32Timer::Win32Timer(AlarmClock& clock, int interval) : clock_(clock), interval_(interval) {}

Win32Timer::~Win32Timer() {
    clock_.cancel(*this);
}

// A zero interval would tick without pause, so the shortest it runs at is 1 ms.
Clock::duration Win32Timer::period() const {
    return std::chrono::milliseconds(std::max(interval_, 1));
}

void Win32Timer::start() {
    due_ = Clock::now() + period();
    clock_.set(*this, due_);
}

// A running timer starts its new rhythm from now.
void Win32Timer::setInterval(int milliseconds) {
    interval_ = milliseconds;
    if (enabled_) {
        start();
    }
}

// Enabling a running timer leaves its rhythm alone.
void Win32Timer::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    if (enabled) {
        start();
    } else {
        clock_.cancel(*this);
    }
}

// The next tick keeps to the schedule, so a late tick does not push the later ones back; ticks
// missed while the program was held up count as one.
void Win32Timer::ring() {
    const Clock::time_point now = Clock::now();
    due_ += period();
    if (due_ <= now) {
        due_ += ((now - due_) / period() + 1) * period();
    }
    clock_.set(*this, due_);
    fire(tick_);
}

}  // namespace win32backend
