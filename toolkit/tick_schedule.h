// The timers of a platform, on one schedule: which ticks are due, in what order they run, and when
// the backend has to wake up next. A backend supplies its clock and its way of waking up (the
// host), calls catchUp() each time it wakes, and hands out the timers made here. Work paced to the
// display waits for its refresh here too, so that it shares the fast ticks' wake-ups.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/toolkit.h"

namespace toolkit {

using TickClock = std::chrono::steady_clock;

class TickHost {
public:
    virtual TickClock::time_point now() const = 0;
    // One refresh of the display.
    virtual TickClock::duration refresh() const = 0;
    // Asks for catchUp() at the given time (at once when it has passed), in place of any time
    // asked for before; nothing when there is nothing to wake up for.
    virtual void wakeAt(std::optional<TickClock::time_point> at) = 0;

protected:
    ~TickHost() = default;
};

// A call made once a display refresh has passed since it was asked for. At the same time as ticks
// faster than the display, it comes on their wake-up, after them: work paced to the display then
// wakes the program no more often than those ticks do, and sees what they did.
class RefreshCall {
public:
    virtual ~RefreshCall() = default;
    // Asks for the call one refresh from now, or from the start of the catch-up under way, in
    // place of any call asked for before.
    virtual void request() = 0;
};

class TickSchedule {
public:
    // See the Timer section of toolkit.h for why.
    static constexpr TickClock::duration kCatchUpBound = std::chrono::milliseconds(250);

    explicit TickSchedule(TickHost& host);
    ~TickSchedule();
    TickSchedule(const TickSchedule&) = delete;
    TickSchedule& operator=(const TickSchedule&) = delete;

    // Disabled. The schedule must outlive it.
    std::unique_ptr<Timer> createTimer(int interval);
    // Not yet asked for. The schedule must outlive it.
    std::unique_ptr<RefreshCall> createRefreshCall(Handler call);

    // Runs every tick that has come due, earliest first, then every refresh call that has,
    // then asks the host for the next wake-up. A handler may run a nested event loop that
    // catches up in its turn.
    void catchUp();

    // No tick runs after halt(), not even the rest of the catch-up under way, until resume().
    void halt();
    void resume();

private:
    class ScheduledTimer;
    class ScheduledRefreshCall;
    ScheduledTimer* earliestDue(TickClock::time_point by) const;
    ScheduledRefreshCall* refreshCallDue(TickClock::time_point by) const;
    void dropTicksBefore(TickClock::time_point oldest);
    void rearm();

    TickHost& host_;
    std::vector<ScheduledTimer*> timers_;  // in the order they were made, which breaks ties
    std::vector<ScheduledRefreshCall*> refreshCalls_;
    TickClock::duration refresh_;
    TickClock::time_point lastCatchUp_;
    int catchUpDepth_ = 0;  // catch-ups under way, more than one in a nested event loop
    bool halted_ = false;
    // The wake-up last asked of the host, while the host still holds it.
    std::optional<std::optional<TickClock::time_point>> asked_;
};

}  // namespace toolkit
