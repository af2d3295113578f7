// How fast the ticker really runs on the Qt backend, at 1, 10, 100 and 1000 ms, beside what the
// machine itself allows. Without a display it runs on the offscreen platform.
#include <QGuiApplication>
#include <cstdlib>

#include <time.h>

#include "bench/ticker_rate.h"
#include "toolkit/qt/qt_platform.h"

namespace {

using bench::Clock;

// What the machine itself allows: one bare thread sleeping to 1 ms deadlines (a deadline missed
// by a whole interval is dropped, not caught up).
void measureMachine(int seconds) {
    bench::Ticks ticks;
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
    bench::printRow("machine (bare sleep)", 1, 1000.0, ticks);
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

    bench::printHeader(qPrintable(QGuiApplication::platformName()));
    measureMachine(3);
    for (const bench::Setting& setting : bench::kSettings) {
        bench::measureTicker(platform, form, setting, [&] { platform.run(); });
    }
    return 0;
}
