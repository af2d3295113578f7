#include "toolkit/win32/alarm_clock.h"

#include <mmsystem.h>

#include <algorithm>

// Windows 10 1803 and later; older mingw-w64 headers lack it.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace win32backend {

AlarmClock::AlarmClock(HWND backstopWindow, Resolution wanted) : backstopWindow_(backstopWindow) {
    if (wanted == Resolution::High) {
        timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                        TIMER_ALL_ACCESS);
    }
    if (!timer_) {
        // Older systems refuse the flag: a plain waitable timer, with the system's timer period
        // at 1 ms while alarms are set.
        timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        resolution_ = Resolution::Standard;
    }
}

AlarmClock::~AlarmClock() {
    entries_.clear();
    arm();
    CloseHandle(timer_);
}

void AlarmClock::set(Alarm& alarm, Clock::time_point at) {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const Entry& entry) { return entry.alarm == &alarm; });
    if (found != entries_.end()) {
        found->at = at;
    } else {
        entries_.push_back({&alarm, at});
    }
    arm();
}

void AlarmClock::cancel(Alarm& alarm) {
    std::erase_if(entries_, [&](const Entry& entry) { return entry.alarm == &alarm; });
    arm();
}

// An alarm rung earlier in the round may cancel or move a later one; each is looked up afresh.
// Alarms due within a moment are rung with the others, so that two timers started together
// wake the thread once.
void AlarmClock::ringDue() {
    const Clock::time_point now = Clock::now() + std::chrono::microseconds(100);
    std::vector<Entry> due;
    for (const Entry& entry : entries_) {
        if (entry.at <= now) {
            due.push_back(entry);
        }
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const Entry& a, const Entry& b) { return a.at < b.at; });
    ringing_ = true;
    for (const Entry& ringing : due) {
        const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
            return entry.alarm == ringing.alarm && entry.at <= now;
        });
        if (found == entries_.end()) {
            continue;
        }
        entries_.erase(found);
        ringing.alarm->ring();
    }
    ringing_ = false;
    arm();
}

// Alarms set or cancelled while ringing are armed once, when the round is over.
void AlarmClock::arm() {
    if (ringing_) {
        return;
    }
    if (entries_.empty()) {
        CancelWaitableTimer(timer_);
        setBackstop(0);
        if (finePeriod_) {
            timeEndPeriod(1);
            finePeriod_ = false;
        }
        return;
    }
    const Clock::time_point earliest =
        std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            return a.at < b.at;
        })->at;
    const auto wait = std::chrono::ceil<std::chrono::microseconds>(earliest - Clock::now());
    LARGE_INTEGER due;
    due.QuadPart = -std::max<LONGLONG>(1, wait.count() * 10);  // relative, in 100 ns
    SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE);
    const auto backstop = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    setBackstop(static_cast<UINT>(std::clamp<long long>(backstop, USER_TIMER_MINIMUM, 60000)));
    if (resolution_ == Resolution::Standard && !finePeriod_) {
        timeBeginPeriod(1);
        finePeriod_ = true;
    }
}

// The window-message timer rings the alarms in modal loops; in the program's own loop it finds
// them mostly rung already. It is set anew only when the wait it covers changes, not at every
// tick, which spares the window system a call each millisecond.
void AlarmClock::setBackstop(UINT milliseconds) {
    if (milliseconds == backstopPeriod_) {
        return;
    }
    backstopPeriod_ = milliseconds;
    if (milliseconds == 0) {
        KillTimer(backstopWindow_, kBackstopTimer);
    } else {
        SetTimer(backstopWindow_, kBackstopTimer, milliseconds, nullptr);
    }
}

}  // namespace win32backend
