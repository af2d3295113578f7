// The one clock that every timer of the platform runs on: a high-resolution waitable timer, set
// for the earliest alarm, that the message loop waits on beside the message queue. Modal loops
// (the open-file dialog, moving a window) wait only for messages, so a window-message timer on the
// host window rings the alarms there too, at its coarser pace.
#pragma once

#include <windows.h>

#include <chrono>
#include <vector>

namespace win32backend {

using Clock = std::chrono::steady_clock;

class Alarm {
public:
    // Called on the user-interface thread once the alarm's time has come; the alarm is off then
    // until it is set again.
    virtual void ring() = 0;

protected:
    ~Alarm() = default;
};

enum class Resolution { High, Standard };

class AlarmClock {
public:
    // Standard asks for the fallback of systems without high-resolution waitable timers.
    AlarmClock(HWND backstopWindow, Resolution wanted = Resolution::High);
    ~AlarmClock();
    AlarmClock(const AlarmClock&) = delete;
    AlarmClock& operator=(const AlarmClock&) = delete;

    // Replaces any time the alarm was set for.
    void set(Alarm& alarm, Clock::time_point at);
    void cancel(Alarm& alarm);

    // Signalled once the earliest alarm is due.
    HANDLE handle() const { return timer_; }
    Resolution resolution() const { return resolution_; }
    // Rings every alarm that is due, earliest first.
    void ringDue();

    static constexpr UINT_PTR kBackstopTimer = 1;

private:
    struct Entry {
        Alarm* alarm;
        Clock::time_point at;
    };
    void arm();
    void setBackstop(UINT milliseconds);  // 0: off

    HWND backstopWindow_;
    HANDLE timer_ = nullptr;
    Resolution resolution_ = Resolution::High;
    bool finePeriod_ = false;  // timeBeginPeriod(1) in force
    bool ringing_ = false;
    UINT backstopPeriod_ = 0;
    std::vector<Entry> entries_;
};

}  // namespace win32backend
