// A window's title on its way to the window system, paced to the display's refresh: a ticker at
// its fastest sets thousands of titles a second, of which the title bar and the taskbar button
// show a few, and each SetWindowTextW costs the window system a redraw.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "toolkit/title_pacer.h"
#include "toolkit/win32/alarm_clock.h"

namespace win32backend {

class PacedTitle final : private Alarm {
public:
    PacedTitle(AlarmClock& clock, HWND window);
    ~PacedTitle();
    PacedTitle(const PacedTitle&) = delete;
    PacedTitle& operator=(const PacedTitle&) = delete;

    void set(std::string_view title);

private:
    void ring() override;
    void send(const std::string& title);

    AlarmClock& clock_;
    HWND window_;
    toolkit::TitlePacer pacer_;
};

}  // namespace win32backend
