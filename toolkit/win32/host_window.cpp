/*
 * The window is made before the clock, whose constructor takes its handle. Its WM_TIMER with the
 * backstop's id rings the due alarms, and other messages go on to the default procedure.
 */
#include "toolkit/win32/host_window.h"

namespace win32backend {

HostWindow::HostWindow()
    : hwnd_(CreateWindowExW(0, kHostClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr)),
      clock_(hwnd_) {
    attach(hwnd_, this);
}

HostWindow::~HostWindow() {
    // Messages sent during destruction then find no node.
    attach(hwnd_, nullptr);
    DestroyWindow(hwnd_);
}

bool HostWindow::message(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    if (message != WM_TIMER || wParam != AlarmClock::kBackstopTimer) {
        return false;
    }
    clock_.ringDue();
    result = 0;
    return true;
}

}  // namespace win32backend
