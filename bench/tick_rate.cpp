// How fast the ticker really runs: the program's own main window and both of its timers on the Qt
// backend, over a text long enough never to run out, at 1, 10, 100 and 1000 ms. Prints the frames
// per second achieved against the ideal (two frames per interval) and the spread of single
// intervals. Without a display it runs on the offscreen platform.
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <time.h>

#include "shell/form1.h"
#include "tests/support/ticker_run.h"
#include "toolkit/qt/qt_platform.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Setting {
    int interval;  // ms
    int seconds;   // how long it runs
};

// Enough ticks at each setting for a stable median and p99; with the machine's own figure, about
// 35 s in all.
constexpr Setting kSettings[] = {{1, 4}, {10, 4}, {100, 8}, {1000, 14}};
constexpr int kTextCharacters = 100000;  // 2000 a second would take 50 s to run out

struct Ticks {
    std::vector<Clock::time_point> at;

    // Ticks a second between the first tick and the last.
    double rate() const {
        if (at.size() < 2) {
            return 0;
        }
        return (at.size() - 1) / std::chrono::duration<double>(at.back() - at.front()).count();
    }
    // How far the last tick lies behind where an exact rhythm from the first would put it.
    double driftMs(int interval) const {
        if (at.size() < 2) {
            return 0;
        }
        const double span =
            std::chrono::duration<double, std::milli>(at.back() - at.front()).count();
        return span - static_cast<double>(at.size() - 1) * interval;
    }
    void gapsInto(std::vector<double>& gaps) const {
        for (std::size_t i = 1; i < at.size(); ++i) {
            gaps.push_back(std::chrono::duration<double, std::milli>(at[i] - at[i - 1]).count());
        }
    }
};

double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) {
        return 0;
    }
    const auto rank = static_cast<std::size_t>(std::ceil(p * sorted.size()));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

std::string longText() {
    const std::string sentence = "ペリモは文字をタイトルに流します。";  // 17 characters
    std::string text;
    for (int n = 0; n < kTextCharacters / 17 + 1; ++n) {
        text += sentence;
    }
    return text;
}

void printRow(const char* what, int interval, double ideal, double achieved,
              std::vector<double>& gaps, double drift) {
    std::sort(gaps.begin(), gaps.end());
    std::printf("%-22s %4d %9.1f %9.1f %6.1f%% %8.3f %8.3f %8.3f %8.3f %9.1f %7zu\n", what,
                interval, ideal, achieved, 100.0 * achieved / ideal, percentile(gaps, 0.0),
                percentile(gaps, 0.5), percentile(gaps, 0.99), gaps.empty() ? 0.0 : gaps.back(),
                drift, gaps.size());
    std::fflush(stdout);
}

// What the machine itself allows: one bare thread sleeping to 1 ms deadlines on the same rule as
// the timers (a deadline missed by a whole interval is dropped, not caught up).
void measureMachine(int seconds) {
    Ticks ticks;
    ticks.at.reserve(seconds * 1000 + 16);
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        deadline.tv_nsec += 1000000;
        if (deadline.tv_nsec >= 1000000000) {
            deadline.tv_nsec -= 1000000000;
            deadline.tv_sec += 1;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
        ticks.at.push_back(Clock::now());
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long lateNs =
            (now.tv_sec - deadline.tv_sec) * 1000000000L + (now.tv_nsec - deadline.tv_nsec);
        if (lateNs > 1000000) {
            deadline = now;
        }
    }
    std::vector<double> gaps;
    ticks.gapsInto(gaps);
    printRow("machine (bare sleep)", 1, 1000.0, ticks.rate(), gaps, ticks.driftMs(1));
}

void measure(qtbackend::QtPlatform& platform, Form1& form, const std::string& text,
             const Setting& setting) {
    form.HScroll1.setValue(setting.interval);  // through the bar, as a user would
    testing_support::loadText(form.State, text);

    Ticks ticks1, ticks2;
    const std::size_t expected = setting.seconds * 1000 / setting.interval + 16;
    ticks1.at.reserve(expected);
    ticks2.at.reserve(expected);
    form.Timer1->onTick([&] {
        ticks1.at.push_back(Clock::now());
        form.TickerStep(*form.Timer1);
    });
    form.Timer2->onTick([&] {
        ticks2.at.push_back(Clock::now());
        form.TickerStep(*form.Timer2);
    });

    std::unique_ptr<toolkit::Timer> end = platform.createTimer(setting.seconds * 1000);
    end->onTick([&] {
        form.Timer1->setEnabled(false);
        form.Timer2->setEnabled(false);
        end->setEnabled(false);
        platform.endProgram();
    });
    form.Timer1->setEnabled(true);
    form.Timer2->setEnabled(true);
    end->setEnabled(true);
    platform.run();

    std::vector<double> gaps;
    ticks1.gapsInto(gaps);
    ticks2.gapsInto(gaps);
    const double drift =
        std::max(ticks1.driftMs(setting.interval), ticks2.driftMs(setting.interval));
    printRow("ticker, both timers", setting.interval, 2000.0 / setting.interval,
             ticks1.rate() + ticks2.rate(), gaps, drift);
}

}  // namespace

int main(int argc, char** argv) {
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!std::getenv("QT_QPA_PLATFORM") && !display) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    qtbackend::QtPlatform platform(argc, argv);
    Form1 form(platform);
    form.Show();

    const std::string text = longText();
    std::printf("platform: %s; both timers over %d characters\n",
                qPrintable(QGuiApplication::platformName()), kTextCharacters);
    std::printf(
        "Frames a second against the ideal; single intervals and how far the last tick\n"
        "lags an exact schedule from the first (drift), in ms.\n\n");
    std::printf("%-22s %4s %9s %9s %7s %8s %8s %8s %8s %9s %7s\n", "", "ms", "ideal/s", "real/s",
                "of it", "min", "median", "p99", "max", "drift", "samples");
    measureMachine(3);
    for (const Setting& setting : kSettings) {
        measure(platform, form, text, setting);
    }
    return 0;
}
