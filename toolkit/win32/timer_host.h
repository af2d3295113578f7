// The hidden top-level window of the platform: owner of the windows kept off the taskbar, and
// receiver of every timer's WM_TIMER.
#pragma once

#include <map>

#include "toolkit/win32/node.h"

namespace win32backend {

inline constexpr wchar_t kHostClass[] = L"PerimoHost";

class Win32Timer;

class TimerHost final : public Node {
public:
    TimerHost();
    ~TimerHost() override;
    HWND handle() const { return hwnd_; }

    UINT_PTR add(Win32Timer* timer);
    void remove(UINT_PTR id) { timers_.erase(id); }
    bool message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    HWND hwnd_;
    UINT_PTR nextId_ = 1;
    std::map<UINT_PTR, Win32Timer*> timers_;
};

}  // namespace win32backend
