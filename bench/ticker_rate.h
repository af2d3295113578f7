// How fast the ticker really runs on a backend: the program's own main window and both of its
// timers, over a text long enough never to run out. Each backend's benchmark program supplies its
// platform, its event loop and the machine's own 1 ms figure; this part measures and prints.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "shell/form1.h"

namespace bench {

using Clock = std::chrono::steady_clock;

struct Setting {
    int interval;  // ms
    int seconds;   // how long it runs
};

// Enough ticks at each setting for a stable median and p99; with the machine's own figure, about
// 35 s in all.
inline constexpr Setting kSettings[] = {{1, 4}, {10, 4}, {100, 8}, {1000, 14}};

struct Ticks {
    std::vector<Clock::time_point> at;

    // Ticks a second between the first tick and the last.
    double rate() const;
    // How far the last tick lies behind where an exact rhythm from the first would put it.
    double driftMs(int interval) const;
    void gapsInto(std::vector<double>& gaps) const;
};

void printHeader(const char* platform);
void printRow(const char* what, int interval, double ideal, const Ticks& ticks);

// Runs both of the form's timers at the setting's interval until it has passed; runLoop runs the
// backend's event loop until the platform's endProgram().
void measureTicker(toolkit::Platform& platform, Form1& form, const Setting& setting,
                   const std::function<void()>& runLoop);

}  // namespace bench
