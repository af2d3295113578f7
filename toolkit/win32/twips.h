// Twips against device pixels at a display's DPI (96 gives 15 twips to a pixel). The program is
// aware of each monitor's DPI, so every window converts at the DPI of the monitor it is on.
#pragma once

#include <windows.h>

namespace win32backend {

inline int toPixels(int twips, int dpi) {
    return MulDiv(twips, dpi, 1440);
}

inline int toTwips(int pixels, int dpi) {
    return MulDiv(pixels, 1440, dpi);
}

// The primary display's DPI, which the screen's size is measured in.
int systemDpi();
// The DPI of the monitor the window is on, where the system tells it (Windows 10 1607 and later);
// the primary display's elsewhere.
int windowDpi(HWND window);
// The outer rectangle of a window of that style around a client rectangle, at a DPI.
void outerRectForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi);

inline COLORREF toColorRef(unsigned colour) {
    return static_cast<COLORREF>(colour & 0x00FFFFFFu);  // already 0x00BBGGRR
}

}  // namespace win32backend
