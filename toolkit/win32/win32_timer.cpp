#include "toolkit/win32/win32_timer.h"

#include <algorithm>

#include "toolkit/win32/node.h"
#include "toolkit/win32/timer_host.h"

namespace win32backend {

Win32Timer::Win32Timer(TimerHost& host, int interval)
    : host_(host), id_(host.add(this)), interval_(interval) {}

Win32Timer::~Win32Timer() {
    KillTimer(host_.handle(), id_);
    host_.remove(id_);
}

// The system raises requests below its minimum (about 10 ms) to that minimum.
void Win32Timer::start() {
    SetTimer(host_.handle(), id_, static_cast<UINT>(std::max(interval_, 1)), nullptr);
}

// A new interval restarts the count, as it does on every system timer.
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
        KillTimer(host_.handle(), id_);
    }
}

// A WM_TIMER already queued when the timer was stopped brings no tick.
void Win32Timer::tick() {
    if (enabled_) {
        fire(tick_);
    }
}

}  // namespace win32backend
