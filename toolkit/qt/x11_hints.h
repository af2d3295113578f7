// Window-manager hints that Qt has no words for, on X11. On other window systems these fall back
// to Qt's own behaviour.
#pragma once

#include <functional>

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

// On X11, calls `reframed` each time a window manager takes the window into a frame of its own
// (true) or the window is let go to the screen's root (false), as happens when one window manager
// ends and another starts; the new one frames the window wherever it happens to be. On other
// window systems it does nothing.
void watchForNewFrames(QWidget* window, std::function<void(bool framed)> reframed);

}  // namespace qtbackend
