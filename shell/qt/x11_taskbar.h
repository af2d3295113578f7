// Keeping a window off the taskbar without making it a transient of another window, which some
// window managers would hide along with that window.
#pragma once

class QWidget;

namespace qtbackend {

// On X11, asks the window manager (through the EWMH window state) to leave the window off the
// taskbar. Call it before each show: window managers drop the state when a window is withdrawn.
// On other window systems it does nothing.
void keepOffTaskbar(QWidget* window);

}  // namespace qtbackend
