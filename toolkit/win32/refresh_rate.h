// How often a display refreshes, which paces both titles and the ticks' wake-ups.
#pragma once

#include <windows.h>

namespace win32backend {

// In hertz, of the display named as the system names it (null: the primary one); 60 where the
// system does not say.
inline double refreshHertz(const wchar_t* device) {
    DEVMODEW mode = {};
    mode.dmSize = sizeof mode;
    if (EnumDisplaySettingsW(device, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency > 1) {
        return mode.dmDisplayFrequency;
    }
    return 60;
}

}  // namespace win32backend
