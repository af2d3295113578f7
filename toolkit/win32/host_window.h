// The hidden top-level window of the platform: owner of the windows kept off the taskbar, and
// holder of the clock that every timer runs on.
#pragma once

#include "toolkit/win32/alarm_clock.h"
#include "toolkit/win32/node.h"

namespace win32backend {

inline constexpr wchar_t kHostClass[] = L"PerimoHost";

class HostWindow final : public Node {
public:
    HostWindow();
    ~HostWindow() override;
    HWND handle() const { return hwnd_; }
    AlarmClock& clock() { return clock_; }

    bool message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    HWND hwnd_;
    AlarmClock clock_;
};

}  // namespace win32backend
