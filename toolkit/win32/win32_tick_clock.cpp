#include "toolkit/win32/win32_tick_clock.h"

#include <type_traits>

#include "toolkit/win32/node.h"

namespace win32backend {

static_assert(std::is_same_v<Clock, toolkit::TickClock>, "alarms and ticks share one clock");

Win32TickClock::Win32TickClock(AlarmClock& clock) : clock_(clock), schedule_(*this) {}

Win32TickClock::~Win32TickClock() {
    clock_.cancel(*this);
}

// The primary display's; 60 Hz where the system does not say.
toolkit::TickClock::duration Win32TickClock::refresh() const {
    DEVMODEW mode = {};
    mode.dmSize = sizeof mode;
    double hertz = 60;
    if (EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency > 1) {
        hertz = mode.dmDisplayFrequency;
    }
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / hertz));
}

void Win32TickClock::wakeAt(std::optional<toolkit::TickClock::time_point> at) {
    if (at) {
        clock_.set(*this, *at);
    } else {
        clock_.cancel(*this);
    }
}

void Win32TickClock::ring() {
    if (!programEnded) {
        schedule_.catchUp();
    }
}

}  // namespace win32backend
