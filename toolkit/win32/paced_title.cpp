#include "toolkit/win32/paced_title.h"

#include <cmath>

#include "text/wide.h"
#include "toolkit/win32/refresh_rate.h"

namespace win32backend {

namespace {

// One refresh of the display the window is on; 60 Hz where the system does not say.
Clock::duration refreshPeriod(HWND window) {
    MONITORINFOEXW monitor = {};
    monitor.cbSize = sizeof monitor;
    const double hertz =
        GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)
            ? refreshHertz(monitor.szDevice)
            : 60;
    return std::chrono::ceil<Clock::duration>(std::chrono::duration<double>(1 / hertz));
}

}  // namespace

PacedTitle::PacedTitle(AlarmClock& clock, HWND window) : clock_(clock), window_(window) {}

PacedTitle::~PacedTitle() {
    clock_.cancel(*this);
}

void PacedTitle::set(std::string_view title) {
    if (pacer_.set(title)) {
        send(std::string(title));
    }
}

void PacedTitle::ring() {
    if (const auto waiting = pacer_.refresh()) {
        send(*waiting);
    }
}

void PacedTitle::send(const std::string& title) {
    SetWindowTextW(window_, text::widen(title).c_str());
    // SetWindowTextW to a window of this thread returns once the window has its title and has
    // drawn its title bar; the shell hears of it later, through a queue of its own that keeps
    // only the latest. So the window system has taken each title when the call returns.
    (void)pacer_.taken();
    clock_.set(*this, Clock::now() + refreshPeriod(window_));
}

}  // namespace win32backend
