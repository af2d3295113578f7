// The monitors as the layer reads them, in pixels of the virtual screen, the primary first.
#pragma once

#include <functional>

#include "toolkit/screens.h"

namespace win32backend {

// Every monitor the system has (EnumDisplayMonitors and GetMonitorInfo), the primary first; the
// primary screen alone where it lists none.
toolkit::Screens monitors();

// Stands in for the system's monitors from now on, as a test changes the display before telling
// the windows (WM_DISPLAYCHANGE); an empty function brings back the system's.
void standInForMonitors(std::function<toolkit::Screens()> stand);

}  // namespace win32backend
