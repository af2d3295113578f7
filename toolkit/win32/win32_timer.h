// A timer on the platform's clock, ticking on a fixed schedule from when it was started.
#pragma once

#include "toolkit/toolkit.h"
#include "toolkit/win32/alarm_clock.h"

namespace win32backend {

class Win32Timer final : public toolkit::Timer, private Alarm {
public:
    Win32Timer(AlarmClock& clock, int interval);
    ~Win32Timer() override;
    int interval() const override { return interval_; }
    void setInterval(int milliseconds) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;
    void onTick(toolkit::Handler handler) override { tick_ = std::move(handler); }

private:
    void start();
    void ring() override;
    Clock::duration period() const;

    AlarmClock& clock_;
    int interval_;
    bool enabled_ = false;
    Clock::time_point due_;
    toolkit::Handler tick_;
};

}  // namespace win32backend
