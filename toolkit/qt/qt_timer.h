#pragma once

#include <QSocketNotifier>
#include <QTimer>
#include <memory>

#include "toolkit/toolkit.h"

namespace qtbackend {

// A timer that keeps its interval down to one millisecond. Where the system has a kernel clock
// that can be watched like a file, that clock keeps the rhythm: the event loop's own timers round
// waits up to whole milliseconds and lose about a fifth of the ticks at 1 ms. Elsewhere, or when
// no such clock can be had, a precise toolkit timer does the job.
class QtTimer final : public toolkit::Timer {
public:
    explicit QtTimer(int interval);
    ~QtTimer() override;
    QtTimer(const QtTimer&) = delete;
    QtTimer& operator=(const QtTimer&) = delete;

    int interval() const override { return interval_; }
    void setInterval(int milliseconds) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;
    void onTick(toolkit::Handler handler) override { tick_ = std::move(handler); }

private:
    void restartClock();
    void clockFired();
    void deliver();

    int interval_;
    bool enabled_ = false;
    toolkit::Handler tick_;
    int clock_ = -1;  // the kernel clock's descriptor, or -1 when the toolkit timer is used
    std::unique_ptr<QSocketNotifier> clockWatch_;
    QTimer fallback_;
};

}  // namespace qtbackend
