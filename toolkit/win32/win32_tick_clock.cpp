/*
 * Passes the wake time the schedule asks for to the shared alarm clock, and turns the alarm's ring
 * back into a catch-up of that schedule.
 */
#include "toolkit/win32/win32_tick_clock.h"

#include <type_traits>

#include "toolkit/win32/node.h"
#include "toolkit/win32/refresh_rate.h"

namespace win32backend {

static_assert(std::is_same_v<Clock, toolkit::TickClock>, "alarms and ticks share one clock");

Win32TickClock::Win32TickClock(AlarmClock& clock) : clock_(clock), schedule_(*this) {}

Win32TickClock::~Win32TickClock() {
    // Cancelled while schedule_ still exists, since a ring calls into it.
    clock_.cancel(*this);
}

// The primary display's.
toolkit::TickClock::duration Win32TickClock::refresh() const {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1 / refreshHertz(nullptr)));
}

void Win32TickClock::wakeAt(std::optional<toolkit::TickClock::time_point> at) {
    if (at) {
        clock_.set(*this, *at);
    } else {
        clock_.cancel(*this);
    }
}

void Win32TickClock::ring() {
    // A ring that comes after endProgram() has set the flag runs no ticks.
    if (!programEnded) {
        schedule_.catchUp();
    }
}

}  // namespace win32backend
