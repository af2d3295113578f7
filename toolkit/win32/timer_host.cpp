/*
 * Hands out timer ids and turns each WM_TIMER of its window into a tick of the timer registered
 * under that id.
 */
#include "toolkit/win32/timer_host.h"

#include "toolkit/win32/win32_timer.h"

namespace win32backend {

TimerHost::TimerHost()
    : hwnd_(CreateWindowExW(0, kHostClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr)) {
    attach(hwnd_, this);
}

TimerHost::~TimerHost() {
    attach(hwnd_, nullptr);
    DestroyWindow(hwnd_);
}

UINT_PTR TimerHost::add(Win32Timer* timer) {
    const UINT_PTR id = nextId_++;
    timers_[id] = timer;
    return id;
}

bool TimerHost::message(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    if (message != WM_TIMER) {
        return false;
    }
    // A WM_TIMER already queued can arrive after remove; its id is then not found, and as ids only
    // count up, it cannot reach a newer timer.
    const auto found = timers_.find(wParam);
    if (found != timers_.end()) {
        found->second->tick();
    }
    result = 0;
    return true;
}

}  // namespace win32backend
