/*
 * Drives the form's two timers for a fixed time, stamps every tick and turns the stamps into
 * rates, gaps and drift. measureTicker sets the speed and loads a long text, then hooks the ticks
 * and hands control to the caller's event loop. A third timer ends that loop. Only then are the
 * stamps read, so the arithmetic and printing stay outside the measured time. printRow puts a
 * plain series of ticks, such as the bare machine's, through the same printGaps, so the rows
 * compare directly.
 */
#include "bench/ticker_rate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tests/support/ticker_run.h"

namespace bench {

namespace {

constexpr int kTextCharacters = 100000;  // 2000 a second would take 50 s to run out

// Nearest rank: of 5 sorted gaps, p 0.5 gives ceil(2.5) = 3, so the third. For p 0 the rank of 0
// is raised to 1, which yields the minimum. The empty case must return first, as there would be no
// valid range to clamp to.
double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) {
        return 0;
    }
    const auto rank = static_cast<std::size_t>(std::ceil(p * sorted.size()));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

const std::string& longText() {
    static const std::string text = [] {
        const std::string sentence = "ペリモは文字をタイトルに流します。";  // 17 characters
        std::string joined;
        // The division rounds down, so one more sentence takes the text past the figure: 5883
        // sentences make 100011 characters.
        for (int n = 0; n < kTextCharacters / 17 + 1; ++n) {
            joined += sentence;
        }
        return joined;
    }();
    return text;
}

void printGaps(const char* what, int interval, double ideal, double achieved,
               std::vector<double>& gaps, double drift) {
    // Sorts the caller's vector in place; the percentiles and the maximum taken from back() depend
    // on it.
    std::sort(gaps.begin(), gaps.end());
    std::printf("%-22s %4d %9.1f %9.1f %6.1f%% %8.3f %8.3f %8.3f %8.3f %9.1f %7zu\n", what,
                interval, ideal, achieved, 100.0 * achieved / ideal, percentile(gaps, 0.0),
                percentile(gaps, 0.5), percentile(gaps, 0.99), gaps.empty() ? 0.0 : gaps.back(),
                drift, gaps.size());
    std::fflush(stdout);
}

}  // namespace

double Ticks::rate() const {
    if (at.size() < 2) {
        return 0;
    }
    // Ticks bound one interval fewer than their number: 5 ticks spread over 4 s are 1 a second,
    // not 1.25.
    return (at.size() - 1) / std::chrono::duration<double>(at.back() - at.front()).count();
}

double Ticks::driftMs(int interval) const {
    if (at.size() < 2) {
        return 0;
    }
    const double span = std::chrono::duration<double, std::milli>(at.back() - at.front()).count();
    // At 1 ms, 1001 ticks spanning 1003.5 ms have drifted 3.5 ms; a negative figure means the
    // ticks ran ahead.
    return span - static_cast<double>(at.size() - 1) * interval;
}

void Ticks::gapsInto(std::vector<double>& gaps) const {
    // Appends without clearing, so two timers' gaps can be pooled while no gap is taken across
    // from one timer to the other.
    for (std::size_t i = 1; i < at.size(); ++i) {
        gaps.push_back(std::chrono::duration<double, std::milli>(at[i] - at[i - 1]).count());
    }
}

void printHeader(const char* platform) {
    std::printf("platform: %s; both timers over %d characters\n", platform, kTextCharacters);
    std::printf(
        "Frames a second against the ideal; single intervals and how far the last tick\n"
        "lags an exact schedule from the first (drift), in ms.\n\n");
    std::printf("%-22s %4s %9s %9s %7s %8s %8s %8s %8s %9s %7s\n", "", "ms", "ideal/s", "real/s",
                "of it", "min", "median", "p99", "max", "drift", "samples");
}

void printRow(const char* what, int interval, double ideal, const Ticks& ticks) {
    std::vector<double> gaps;
    ticks.gapsInto(gaps);
    printGaps(what, interval, ideal, ticks.rate(), gaps, ticks.driftMs(interval));
}

void measureTicker(toolkit::Platform& platform, Form1& form, const Setting& setting,
                   const std::function<void()>& runLoop) {
    form.HScroll1.setValue(setting.interval);  // through the bar, as a user would
    testing_support::loadText(form.State, longText());

    Ticks ticks1, ticks2;
    // Room for the whole run plus 16 spare, 4016 at 1 ms for 4 s, so that growing the vector does
    // not disturb the ticks being timed.
    const std::size_t expected = setting.seconds * 1000 / setting.interval + 16;
    ticks1.at.reserve(expected);
    ticks2.at.reserve(expected);
    // The stamp comes before the step, so it marks when the tick arrived. These handlers refer to
    // locals of this call, so the timers must be stopped before it returns.
    form.Timer1->onTick([&] {
        ticks1.at.push_back(Clock::now());
        form.TickerStep(*form.Timer1);
    });
    form.Timer2->onTick([&] {
        ticks2.at.push_back(Clock::now());
        form.TickerStep(*form.Timer2);
    });

    std::unique_ptr<toolkit::Timer> end = platform.createTimer(setting.seconds * 1000);
    Clock::time_point started, ended;
    end->onTick([&] {
        ended = Clock::now();
        form.Timer1->setEnabled(false);
        form.Timer2->setEnabled(false);
        end->setEnabled(false);
        platform.endProgram();
    });
    // Taken before the timers start, so the first interval counts in the expected position.
    started = Clock::now();
    form.Timer1->setEnabled(true);
    form.Timer2->setEnabled(true);
    end->setEnabled(true);
    runLoop();

    std::vector<double> gaps;
    ticks1.gapsInto(gaps);
    ticks2.gapsInto(gaps);
    const double drift =
        std::max(ticks1.driftMs(setting.interval), ticks2.driftMs(setting.interval));
    printGaps("ticker, both timers", setting.interval, 2000.0 / setting.interval,
              ticks1.rate() + ticks2.rate(), gaps, drift);
    // Where the text has got to, against two characters an interval since the timers started.
    const double clock =
        2 * std::chrono::duration<double, std::milli>(ended - started).count() / setting.interval;
    const int moved = form.State.TickerPos - 1;
    std::printf("%-22s %4d position after %d s: %d characters, the clock says %.0f: %.2f%%\n", "",
                setting.interval, setting.seconds, moved, clock, 100.0 * moved / clock);
    std::fflush(stdout);
}

}  // namespace bench
