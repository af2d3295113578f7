// Window-manager hints that Qt has no words for, on X11. On other window systems these fall back
// to Qt's own behaviour.
#pragma once

class QWidget;

namespace qtbackend {

// On X11, asks the window manager (through the EWMH window state) to leave the window off the
// taskbar. Call it before each show: window managers drop the state when a window is withdrawn.
// On other window systems it does nothing.
void keepOffTaskbar(QWidget* window);

// Minimizes a window whose title bar has no buttons. Qt leaves the minimize function out of such
// a window's Motif hints, and window managers that honour them refuse the request; the function
// is allowed just for this request, so no minimize button appears.
void minimizeWithoutButton(QWidget* window);

}  // namespace qtbackend
