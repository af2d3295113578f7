// How fast the ticker really runs on the Win32 backend, at 1, 10, 100 and 1000 ms, beside what
// the system itself allows.
#include <windows.h>

#include "bench/ticker_rate.h"
#include "toolkit/win32/win32_platform.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

using bench::Clock;

// What the system itself allows: one bare thread waiting on a high-resolution waitable timer
// for 1 ms deadlines (a deadline missed by a whole interval is dropped, not caught up).
void measureMachine(int seconds) {
    HANDLE clock = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                          TIMER_ALL_ACCESS);
    const char* what = "machine (hi-res wait)";
    if (!clock) {
        clock = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        what = "machine (waitable)";
    }
    bench::Ticks ticks;
    ticks.at.reserve(seconds * 1000 + 16);
    Clock::time_point deadline = Clock::now();
    const Clock::time_point end = deadline + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        deadline += std::chrono::milliseconds(1);
        const auto wait =
            std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
        LARGE_INTEGER due;
        due.QuadPart = -std::max<LONGLONG>(1, wait.count() / 100);
        SetWaitableTimer(clock, &due, 0, nullptr, nullptr, FALSE);
        WaitForSingleObject(clock, INFINITE);
        const Clock::time_point now = Clock::now();
        ticks.at.push_back(now);
        if (now - deadline > std::chrono::milliseconds(1)) {
            deadline = now;
        }
    }
    CloseHandle(clock);
    bench::printRow(what, 1, 1000.0, ticks);
}

}  // namespace

int main() {
    bench::printHeader("win32");
    measureMachine(3);
    // A program ends for good, so each setting runs in a program of its own.
    for (const bench::Setting& setting : bench::kSettings) {
        win32backend::Win32Platform platform;
        Form1 form(platform);
        form.Show();
        bench::measureTicker(platform, form, setting, [&] { platform.run(); });
    }
    return 0;
}
