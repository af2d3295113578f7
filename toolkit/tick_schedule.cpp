#include "toolkit/tick_schedule.h"

#include <algorithm>

namespace toolkit {

class TickSchedule::ScheduledTimer final : public Timer {
public:
    ScheduledTimer(TickSchedule& schedule, int interval)
        : schedule_(&schedule), interval_(interval) {}

    ~ScheduledTimer() override {
        if (schedule_) {
            std::erase(schedule_->timers_, this);
            schedule_->rearm();
        }
    }

    int interval() const override { return interval_; }

    // The next tick comes when it was due, or one new interval from now if that is sooner; the
    // ticks after it follow the new interval.
    void setInterval(int milliseconds) override {
        interval_ = milliseconds;
        if (enabled_ && schedule_) {
            next_ = std::min(next_, schedule_->host_.now() + period());
            schedule_->rearm();
        }
    }

    bool enabled() const override { return enabled_; }

    // Enabling a running timer leaves its rhythm alone.
    void setEnabled(bool enabled) override {
        if (enabled == enabled_) {
            return;
        }
        enabled_ = enabled;
        if (schedule_) {
            if (enabled) {
                next_ = schedule_->host_.now() + period();
            }
            schedule_->rearm();
        }
    }

    void onTick(Handler handler) override { tick_ = std::move(handler); }

    // A zero interval would tick without pause, so the shortest is 1 ms.
    TickClock::duration period() const { return std::chrono::milliseconds(std::max(interval_, 1)); }

    TickSchedule* schedule_;  // null once the schedule is gone
    int interval_;
    bool enabled_ = false;
    TickClock::time_point next_;  // while enabled: when the first tick not yet run is due
    Handler tick_;
};

class TickSchedule::ScheduledRefreshCall final : public RefreshCall {
public:
    ScheduledRefreshCall(TickSchedule& schedule, Handler call)
        : schedule_(&schedule), call_(std::move(call)) {}

    ~ScheduledRefreshCall() override {
        if (schedule_) {
            std::erase(schedule_->refreshCalls_, this);
            schedule_->rearm();
        }
    }

    // Within a catch-up the refresh counts from its start, so that the call and the fast ticks
    // fall due together.
    void request() override {
        if (!schedule_) {
            return;
        }
        const TickClock::time_point from =
            schedule_->catchUpDepth_ > 0 ? schedule_->lastCatchUp_ : schedule_->host_.now();
        due_ = from + schedule_->refresh_;
        schedule_->rearm();
    }

    TickSchedule* schedule_;  // null once the schedule is gone
    Handler call_;
    std::optional<TickClock::time_point> due_;  // while asked for
};

TickSchedule::TickSchedule(TickHost& host)
    : host_(host), refresh_(host.refresh()), lastCatchUp_(TickClock::time_point::min()) {}

TickSchedule::~TickSchedule() {
    for (ScheduledTimer* timer : timers_) {
        timer->schedule_ = nullptr;
    }
    for (ScheduledRefreshCall* call : refreshCalls_) {
        call->schedule_ = nullptr;
    }
}

std::unique_ptr<Timer> TickSchedule::createTimer(int interval) {
    auto timer = std::make_unique<ScheduledTimer>(*this, interval);
    timers_.push_back(timer.get());
    return timer;
}

std::unique_ptr<RefreshCall> TickSchedule::createRefreshCall(Handler call) {
    auto refreshCall = std::make_unique<ScheduledRefreshCall>(*this, std::move(call));
    refreshCalls_.push_back(refreshCall.get());
    return refreshCall;
}

// Each tick's turn is taken before its handler runs, and the next due tick is looked up afresh
// after it: the handler may stop, start, retime or destroy any timer, or catch up in a nested
// event loop, and the round goes on from what it left.
void TickSchedule::catchUp() {
    asked_.reset();
    if (halted_) {
        return;
    }
    const TickClock::time_point now = host_.now();
    refresh_ = host_.refresh();
    lastCatchUp_ = now;
    ++catchUpDepth_;
    dropTicksBefore(now - kCatchUpBound);
    while (!halted_) {
        ScheduledTimer* due = earliestDue(now);
        if (!due) {
            break;
        }
        due->next_ += due->period();
        rearm();
        const Handler tick = due->tick_;  // the handler may destroy its timer
        if (tick) {
            tick();
        }
    }
    while (!halted_) {
        ScheduledRefreshCall* due = refreshCallDue(now);
        if (!due) {
            break;
        }
        due->due_.reset();
        rearm();
        const Handler call = due->call_;  // the call may destroy itself
        call();
    }
    --catchUpDepth_;
    rearm();
}

void TickSchedule::halt() {
    halted_ = true;
    rearm();
}

void TickSchedule::resume() {
    halted_ = false;
    rearm();
}

TickSchedule::ScheduledTimer* TickSchedule::earliestDue(TickClock::time_point by) const {
    ScheduledTimer* earliest = nullptr;
    for (ScheduledTimer* timer : timers_) {
        if (timer->enabled_ && timer->next_ <= by &&
            (!earliest || timer->next_ < earliest->next_)) {
            earliest = timer;
        }
    }
    return earliest;
}

TickSchedule::ScheduledRefreshCall* TickSchedule::refreshCallDue(TickClock::time_point by) const {
    for (ScheduledRefreshCall* call : refreshCalls_) {
        if (call->due_ && *call->due_ <= by) {
            return call;
        }
    }
    return nullptr;
}

// The schedule stays on its grid: the first tick kept is the first one due after `oldest`.
void TickSchedule::dropTicksBefore(TickClock::time_point oldest) {
    for (ScheduledTimer* timer : timers_) {
        if (timer->enabled_ && timer->next_ <= oldest) {
            timer->next_ += ((oldest - timer->next_) / timer->period() + 1) * timer->period();
        }
    }
}

void TickSchedule::rearm() {
    std::optional<TickClock::time_point> wake;
    for (const ScheduledTimer* timer : timers_) {
        if (halted_ || !timer->enabled_) {
            continue;
        }
        TickClock::time_point at = timer->next_;
        // Ticks faster than the display wait for a refresh since the last catch-up.
        if (timer->period() < refresh_) {
            at = std::max(at, lastCatchUp_ + refresh_);
        }
        if (!wake || at < *wake) {
            wake = at;
        }
    }
    for (const ScheduledRefreshCall* call : refreshCalls_) {
        if (!halted_ && call->due_ && (!wake || *call->due_ < *wake)) {
            wake = call->due_;
        }
    }
    if (asked_ && *asked_ == wake) {
        return;
    }
    asked_ = wake;
    host_.wakeAt(wake);
}

}  // namespace toolkit
