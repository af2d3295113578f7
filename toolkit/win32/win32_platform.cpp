#include "toolkit/win32/win32_platform.h"

#include <direct.h>
#include <windows.h>

#include <cctype>

#include "text/wide.h"
#include "toolkit/win32/host_window.h"
#include "toolkit/win32/monitors.h"
#include "toolkit/win32/node.h"
#include "toolkit/win32/twips.h"
#include "toolkit/win32/win32_controls.h"
#include "toolkit/win32/win32_file_dialog.h"
#include "toolkit/win32/win32_tick_clock.h"
#include "toolkit/win32/win32_window.h"

namespace win32backend {

using text::narrow;
using text::widen;

namespace {

void registerClasses() {
    static const bool registered = [] {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = windowProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        for (const wchar_t* name : {kWindowClass, kPanelClass, kHostClass}) {
            windowClass.lpszClassName = name;
            RegisterClassExW(&windowClass);
        }
        return true;
    }();
    (void)registered;
}

// The program's top-level window a message is for, or null for any other window.
HWND programWindowOf(const MSG& message) {
    if (!message.hwnd) {
        return nullptr;
    }
    const HWND root = GetAncestor(message.hwnd, GA_ROOT);
    wchar_t name[32] = {};
    GetClassNameW(root, name, 32);
    return std::wstring_view(name) == kWindowClass ? root : nullptr;
}

// Keys go first to the program's window they are typed in, which may take them (Tab); then the
// keyboard interface of dialogs (access keys) has them.
bool handledAsKey(MSG& message) {
    const HWND window = programWindowOf(message);
    if (!window) {
        return false;
    }
    Node* node = nodeOf(window);
    if (message.message == WM_KEYDOWN && node && node->keyDown(message.wParam)) {
        return true;
    }
    return IsDialogMessageW(window, &message);
}

void dispatch(MSG& message) {
    if (!handledAsKey(message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace

Win32Platform::Win32Platform() {
    registerClasses();
    programEnded = false;
    host_ = std::make_unique<HostWindow>();
    ticks_ = std::make_unique<Win32TickClock>(host_->clock());
}

Win32Platform::~Win32Platform() = default;

int Win32Platform::run() {
    while (pump(INFINITE)) {
    }
    return exitCode_;
}

void Win32Platform::processEvents(int milliseconds) {
    pump(static_cast<unsigned long>(milliseconds));
}

// The timers' clock is waited on beside the message queue, so ticks come at its own resolution
// rather than that of window-message timers.
bool Win32Platform::pump(unsigned long milliseconds) {
    const HANDLE clock = host_->clock().handle();
    if (MsgWaitForMultipleObjectsEx(1, &clock, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE) ==
        WAIT_OBJECT_0) {
        host_->clock().ringDue();
    }
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            exitCode_ = static_cast<int>(message.wParam);
            return false;
        }
        dispatch(message);
    }
    return true;
}

std::unique_ptr<toolkit::Window> Win32Platform::createWindow(const layout::Window& layout) {
    return std::make_unique<Win32Window>(layout, host_->handle(), host_->clock());
}

std::unique_ptr<toolkit::Timer> Win32Platform::createTimer(int interval) {
    return ticks_->schedule().createTimer(interval);
}

std::unique_ptr<toolkit::OpenFileDialog> Win32Platform::createOpenFileDialog(
    toolkit::Window& owner) {
    return std::make_unique<Win32OpenFileDialog>(static_cast<Win32Window&>(owner).handle());
}

int Win32Platform::screenWidth() const {
    return toTwips(monitors().front().width, systemDpi());
}

int Win32Platform::screenHeight() const {
    return toTwips(monitors().front().height, systemDpi());
}

std::string Win32Platform::programFolder() const {
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    const std::size_t slash = path.find_last_of(L"\\/");
    return narrow(slash == std::wstring::npos ? path : path.substr(0, slash));
}

// Only a path with a drive letter names a drive; a network path leaves things as they are.
void Win32Platform::setCurrentDrive(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        _chdrive(std::toupper(static_cast<unsigned char>(path[0])) - 'A' + 1);
    }
}

// The thread handles no messages while busy, so the cursor stays as set until the work is done.
void Win32Platform::setBusyCursor(bool busy) {
    if (busy) {
        usualCursor_ = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    } else {
        SetCursor(usualCursor_ ? static_cast<HCURSOR>(usualCursor_)
                               : LoadCursorW(nullptr, IDC_ARROW));
    }
}

void Win32Platform::endProgram() {
    programEnded = true;
    ticks_->schedule().halt();
    PostQuitMessage(0);
}

}  // namespace win32backend
