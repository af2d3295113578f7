// The behaviour tests' driver for the Win32 backend: input arrives as the window messages the
// system would send.
#include <windows.h>

#include <shlobj.h>

#include <cstring>
#include <map>

#include "tests/behaviour/driver.h"
#include "text/wide.h"
#include "toolkit/win32/monitors.h"
#include "toolkit/win32/win32_platform.h"
#include "toolkit/win32/win32_window.h"

namespace behaviour {

namespace {

// What the system sends each top-level window when the monitors change; a callback of the
// system's own calling convention (a lambda is not one on 32-bit Windows).
BOOL CALLBACK tellDisplayChange(HWND window, LPARAM size) {
    // The first parameter is the colour depth in bits per pixel, the second packs width and
    // height. TRUE keeps the enumeration going to the next window.
    SendMessageW(window, WM_DISPLAYCHANGE, 32, size);
    return TRUE;
}

using win32backend::Win32Window;

// The cast is unchecked, so the window must come from the Win32 platform.
HWND handleOf(toolkit::Window& window) {
    return static_cast<Win32Window&>(window).handle();
}

HWND controlOf(toolkit::Window& window, std::string_view name) {
    return static_cast<Win32Window&>(window).controlHandle(name);
}

// Every WM_SETTEXT the program's windows receive, per window, seen from a hook on this thread.
std::map<HWND, std::vector<std::string>> titleLog;

LRESULT CALLBACK logTitles(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // The hook sees sent messages before the window procedure does. Controls get WM_SETTEXT too,
    // and are logged under their own handles.
    if (code == HC_ACTION && call->message == WM_SETTEXT && call->lParam) {
        titleLog[call->hwnd].push_back(
            text::narrow(reinterpret_cast<const wchar_t*>(call->lParam)));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class Win32Driver final : public Driver {
public:
    Win32Driver()
        : titleHook_(SetWindowsHookExW(WH_CALLWNDPROC, logTitles, nullptr, GetCurrentThreadId())) {
        // The log is global and outlives a driver, and the system can reuse window handles, so
        // each driver starts with an empty one.
        titleLog.clear();
    }
    ~Win32Driver() override {
        UnhookWindowsHookEx(titleHook_);
        win32backend::standInForMonitors(nullptr);
    }
    toolkit::Platform& platform() override { return platform_; }

    bool waitFor(const std::function<bool()>& done, int milliseconds) override {
        const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
        for (;;) {
            // The condition is asked before the clock, so a wait of 0 still succeeds when it
            // already holds.
            if (done()) {
                return true;
            }
            if (GetTickCount64() >= end) {
                return false;
            }
            platform_.processEvents(5);
        }
    }

    void idle(int milliseconds) override {
        waitFor([] { return false; }, milliseconds);
    }

    void clickAt(toolkit::Window& window, std::string_view control, double x, double y) override {
        RECT rect;
        GetWindowRect(controlOf(window, control), &rect);
        // Screen coordinates: a control from 100 to 180 with x at 0.25 is clicked at 120.
        POINT point = {rect.left + static_cast<LONG>((rect.right - rect.left) * x),
                       rect.top + static_cast<LONG>((rect.bottom - rect.top) * y)};
        // A window lying over the control gets the click instead. Hidden and disabled windows are
        // passed over, so a click on a disabled control goes to what is behind it, usually its
        // parent.
        const HWND target = WindowFromPoint(point);
        // Mouse messages carry client coordinates of the window that receives them.
        ScreenToClient(target, &point);
        const LPARAM at = MAKELPARAM(point.x, point.y);
        PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(target, WM_LBUTTONUP, 0, at);
        platform_.processEvents();
    }

    void pressAccessKey(toolkit::Window& window, char letter) override {
        HWND target = GetFocus();
        // The focus may be nowhere or in another window of this thread; the key then goes to the
        // window itself.
        if (!target || (target != handleOf(window) && !IsChild(handleOf(window), target))) {
            target = handleOf(window);
        }
        // Bit 29 says that Alt is held down, and the low bits are a repeat count of 1.
        const LPARAM altDown = 1 | (1 << 29);
        PostMessageW(target, WM_SYSCHAR, static_cast<WPARAM>(letter), altDown);
        platform_.processEvents();
    }

    void dragThumb(toolkit::Window& window, std::string_view bar, int value) override {
        const HWND handle = controlOf(window, bar);
        // Kept for releaseThumb, which has to report the same position again and so must follow a
        // drag.
        dragged_ = value;
        // A scroll bar control reports to its parent and names itself in the last parameter. The
        // position travels in a 16-bit half, so it must lie between 0 and 65535.
        SendMessageW(GetParent(handle), WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, value),
                     reinterpret_cast<LPARAM>(handle));
    }

    void releaseThumb(toolkit::Window& window, std::string_view bar) override {
        const HWND handle = controlOf(window, bar);
        // A release gives the final position first and then the end of the scrolling.
        SendMessageW(GetParent(handle), WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, dragged_),
                     reinterpret_cast<LPARAM>(handle));
        SendMessageW(GetParent(handle), WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0),
                     reinterpret_cast<LPARAM>(handle));
    }

    // What the shell sends a window that accepts dragged files: a drop handle naming them.
    bool dropFile(toolkit::Window& window, const std::string& path) override {
        // The shell drops files only on windows with this style, so its absence counts as the
        // refusal.
        if (!(GetWindowLongPtrW(handleOf(window), GWL_EXSTYLE) & WS_EX_ACCEPTFILES)) {
            return false;
        }
        const std::wstring name = text::widen(path);
        // Zero-filled, so the list of names ends with a second NUL.
        const HGLOBAL drop =
            GlobalAlloc(GHND, sizeof(DROPFILES) + (name.size() + 2) * sizeof(wchar_t));
        auto* files = static_cast<DROPFILES*>(GlobalLock(drop));
        // The names begin this many bytes from the start of the block, right after the header;
        // fWide marks them as UTF-16.
        files->pFiles = sizeof(DROPFILES);
        files->fWide = TRUE;
        // The terminator is not copied: a name of 8 characters fills 16 of the 20 bytes after the
        // header, and the 4 left over are the two NULs.
        std::memcpy(files + 1, name.c_str(), name.size() * sizeof(wchar_t));
        GlobalUnlock(drop);
        // The memory goes with the message: by the drop protocol its receiver releases it with
        // DragFinish, so it is not freed here.
        PostMessageW(handleOf(window), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
        platform_.processEvents();
        return true;
    }

    void requestClose(toolkit::Window& window) override {
        PostMessageW(handleOf(window), WM_CLOSE, 0, 0);
        platform_.processEvents();
    }

    std::string shownTitle(toolkit::Window& window) override {
        const HWND handle = handleOf(window);
        // GetWindowTextW also writes a NUL, hence one more character: "abc" needs 4, and the
        // resize then cuts the string to the 3 copied.
        std::wstring title(static_cast<std::size_t>(GetWindowTextLengthW(handle)) + 1, L'\0');
        title.resize(static_cast<std::size_t>(
            GetWindowTextW(handle, title.data(), static_cast<int>(title.size()))));
        return text::narrow(title);
    }

    std::vector<std::string> sentTitles(toolkit::Window& window) override {
        return titleLog[handleOf(window)];
    }

    int twipsPerPixel() override {
        const HDC screen = GetDC(nullptr);
        const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        // Rounded up to a whole twip: 96 dpi gives 15, and 168 dpi gives 9 for 8.57.
        return (1440 + dpi - 1) / dpi;
    }

    // The layer reads the new monitors, and each top-level window hears of them as the system
    // tells it, with the primary monitor's size.
    void changeScreens(const std::vector<Screen>& screens) override {
        toolkit::Screens monitors;
        for (const Screen& screen : screens) {
            monitors.push_back(screen.pixels);
        }
        // The lambda holds its own copy, since the layer can ask for the monitors after this call
        // has returned.
        win32backend::standInForMonitors([monitors] { return monitors; });
        // The list must not be empty: its first screen is the primary one, whose width goes in the
        // low half and height in the high half.
        const LPARAM size = MAKELPARAM(monitors.front().width, monitors.front().height);
        // Only top-level windows of this thread are visited, and each has handled the message
        // before the next one gets it.
        EnumThreadWindows(GetCurrentThreadId(), tellDisplayChange, size);
        platform_.processEvents();
    }

    toolkit::Rect outerPixels(toolkit::Window& window) override {
        RECT rect;
        GetWindowRect(handleOf(window), &rect);
        return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    }

    bool hasKeyboard(toolkit::Window& window) override {
        // This asks about the calling thread's own windows, so another program in the foreground
        // makes no difference.
        return GetActiveWindow() == handleOf(window);
    }

    bool hasFocus(toolkit::Window& window, std::string_view control) override {
        return GetFocus() == controlOf(window, control);
    }

    void pressTab(toolkit::Window& window) override {
        const HWND focus = GetFocus();
        PostMessageW(focus ? focus : handleOf(window), WM_KEYDOWN, VK_TAB, 1);
        // Bits 30 and 31 say that the key was down before and is now let go, as in a real key-up
        // message.
        PostMessageW(focus ? focus : handleOf(window), WM_KEYUP, VK_TAB,
                     1 | (1u << 30) | (1u << 31));
        platform_.processEvents();
    }

private:
    HHOOK titleHook_;
    win32backend::Win32Platform platform_;
    int dragged_ = 0;
};

}  // namespace

std::unique_ptr<Driver> makeDriver() {
    return std::make_unique<Win32Driver>();
}

}  // namespace behaviour
