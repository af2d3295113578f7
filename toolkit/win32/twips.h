// Twips against device pixels, by the display's DPI (96 gives 15 twips to a pixel).
#pragma once

#include <windows.h>

namespace win32backend {

inline int displayDpi() {
    static const int dpi = [] {
        const HDC screen = GetDC(nullptr);
        const int found = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        return found > 0 ? found : 96;
    }();
    return dpi;
}

inline int toPixels(int twips) {
    return MulDiv(twips, displayDpi(), 1440);
}

inline int toTwips(int pixels) {
    return MulDiv(pixels, 1440, displayDpi());
}

inline COLORREF toColorRef(unsigned colour) {
    return static_cast<COLORREF>(colour & 0x00FFFFFFu);  // already 0x00BBGGRR
}

}  // namespace win32backend
