// What the tick schedule needs from the Win32 backend: the monotonic clock, the display's refresh,
// and one alarm on the platform's clock for all timers. The alarm rings in modal loops too (at the
// clock's coarser pace there), and each ring catches up every tick due.
#pragma once

#include "toolkit/tick_schedule.h"
#include "toolkit/win32/alarm_clock.h"

namespace win32backend {

class Win32TickClock final : public toolkit::TickHost, private Alarm {
public:
    explicit Win32TickClock(AlarmClock& clock);
    ~Win32TickClock();
    Win32TickClock(const Win32TickClock&) = delete;
    Win32TickClock& operator=(const Win32TickClock&) = delete;

    toolkit::TickSchedule& schedule() { return schedule_; }

    toolkit::TickClock::time_point now() const override { return Clock::now(); }
    toolkit::TickClock::duration refresh() const override;
    void wakeAt(std::optional<toolkit::TickClock::time_point> at) override;

private:
    void ring() override;

    AlarmClock& clock_;
    toolkit::TickSchedule schedule_;
};

}  // namespace win32backend
