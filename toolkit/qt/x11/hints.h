// Window-manager hints that Qt has no words for, on X11: a window kept off the taskbar, its frame
// as the window manager states it, and a window framed anew by a window manager that starts. They
// keep the promises of toolkit.h's Window about where a window is and how big it is, outer sizes
// with the frame, on X11. On other window systems these do nothing, and Qt's own account stands.
#pragma once

#include <QMargins>
#include <QPoint>
#include <functional>
#include <optional>

class QWidget;

namespace qtbackend {

// On X11, asks the window manager (through the EWMH window state) to leave the window off the
// taskbar. Under KDE's window manager it also says the window is a toolbar: a window that opens
// without taking the keyboard is otherwise one whose activation it refused, and it marks it as
// demanding attention. Call it before each show: window managers drop the state when a window is
// withdrawn. On other window systems it does nothing.
void keepOffTaskbar(QWidget* window);

// The frame the window manager has put around the window, as it states it on X11: its frame
// extents, or no frame at all where it manages the window and publishes frame extents but gives
// this window none (it drew no title bar). Nothing while it has not said, where it publishes no
// frame extents, and on other window systems; then the window's geometry tells.
std::optional<QMargins> statedFrame(QWidget* window);

// On X11, where the window's client area lies on the screen as the X server has it. Qt's account
// lags behind a window manager that moves a frame without telling the window, as icewm does when
// it rearranges windows after the screens change. Nothing on other window systems.
std::optional<QPoint> clientCorner(QWidget* window);

// On X11, calls `reframed` each time a window manager takes the window into a frame of its own
// (true) or the window is let go to the screen's root (false), as happens when one window manager
// ends and another starts; the new one frames the window wherever it happens to be. On other
// window systems it does nothing.
void watchForNewFrames(QWidget* window, std::function<void(bool framed)> reframed);

}  // namespace qtbackend
