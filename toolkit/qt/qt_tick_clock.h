// What the tick schedule needs from the Qt backend: the monotonic clock, the screen's refresh, and
// one wake-up for all timers. Where the system has a kernel clock that can be watched like a file,
// that clock wakes the program, to the microsecond; the event loop's own timers round waits up to
// whole milliseconds. Elsewhere a precise toolkit timer does the job.
#pragma once

#include <QSocketNotifier>
#include <QTimer>
#include <memory>

#include "toolkit/tick_schedule.h"

namespace qtbackend {

class QtTickClock final : public toolkit::TickHost {
public:
    QtTickClock();
    ~QtTickClock();
    QtTickClock(const QtTickClock&) = delete;
    QtTickClock& operator=(const QtTickClock&) = delete;

    toolkit::TickSchedule& schedule() { return schedule_; }

    toolkit::TickClock::time_point now() const override { return toolkit::TickClock::now(); }
    toolkit::TickClock::duration refresh() const override;
    void wakeAt(std::optional<toolkit::TickClock::time_point> at) override;

private:
    void woken();

    int clock_ = -1;        // the kernel clock's descriptor, or -1 when the toolkit timer is used
    bool expired_ = false;  // the kernel clock went off and is still readable
    bool askedAtOnce_ = false;  // within a catch-up: asked to be woken at once
    std::unique_ptr<QSocketNotifier> clockWatch_;
    QTimer fallback_;
    toolkit::TickSchedule schedule_;  // last: made once the clock is open
};

}  // namespace qtbackend
