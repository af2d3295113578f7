#include "toolkit/win32/monitors.h"

#include <windows.h>

#include <utility>

namespace win32backend {

namespace {

std::function<toolkit::Screens()> standIn;

BOOL CALLBACK addMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info)) {
        const RECT& r = info.rcMonitor;
        // Edges become position and size: left 1920 and right 3200 give a width of 1280.
        const toolkit::Rect rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
        auto& screens = *reinterpret_cast<toolkit::Screens*>(list);
        if (info.dwFlags & MONITORINFOF_PRIMARY) {
            screens.insert(screens.begin(), rect);
        } else {
            screens.push_back(rect);
        }
    }
    // TRUE keeps the enumeration going, even past a monitor that could not be read.
    return TRUE;
}

}  // namespace

toolkit::Screens monitors() {
    if (standIn) {
        return standIn();
    }
    toolkit::Screens screens;
    EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&screens));
    if (screens.empty()) {
        screens.push_back({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
    }
    return screens;
}

void standInForMonitors(std::function<toolkit::Screens()> stand) {
    standIn = std::move(stand);
}

}  // namespace win32backend
