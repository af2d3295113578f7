/*
 * Reads DPI and sizes window frames with the per-monitor functions of user32 where they exist, and
 * with the older system-wide ones otherwise.
 */
#include "toolkit/win32/twips.h"

namespace win32backend {

namespace {

// A function of user32 that older systems lack, or null there.
template <typename Function>
Function fromUser32(const char* name) {
    // Looked up at run time, since linking to a function that user32 lacks would keep the program
    // from starting.
    const FARPROC found = GetProcAddress(GetModuleHandleW(L"user32.dll"), name);
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

}  // namespace

int systemDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

int windowDpi(HWND window) {
    using GetDpiForWindow = UINT(WINAPI*)(HWND);
    // Static, so the lookup is made once, at the first call. A result of 0, as for an invalid
    // window, falls back to the primary display's DPI.
    static const auto getDpi = fromUser32<GetDpiForWindow>("GetDpiForWindow");
    const int dpi = getDpi ? static_cast<int>(getDpi(window)) : 0;
    return dpi > 0 ? dpi : systemDpi();
}

void outerRectForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi) {
    using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjust = fromUser32<AdjustForDpi>("AdjustWindowRectExForDpi");
    if (!adjust || !adjust(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi))) {
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    }
}

}  // namespace win32backend
