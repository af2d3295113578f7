// A window-message timer (SetTimer) on the platform's hidden window.
#pragma once

#include <windows.h>

#include "toolkit/toolkit.h"

namespace win32backend {

class TimerHost;

class Win32Timer final : public toolkit::Timer {
public:
    Win32Timer(TimerHost& host, int interval);
    ~Win32Timer() override;
    int interval() const override { return interval_; }
    void setInterval(int milliseconds) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;
    void onTick(toolkit::Handler handler) override { tick_ = std::move(handler); }
    void tick();

private:
    void start();

    TimerHost& host_;
    UINT_PTR id_;
    int interval_;
    bool enabled_ = false;
    toolkit::Handler tick_;
};

}  // namespace win32backend
