// The X server's own account of its monitors (RandR 1.5). Qt 6.4 keeps the old geometry of a
// monitor that is defined anew under the same name, and picks its primary screen by the order it
// finds them in, so on X11 the layer reads the monitors itself. It keeps toolkit.h's Window
// promise that a window keeps to the screens as they change, on X11.
#pragma once

#include <QAbstractNativeEventFilter>
#include <functional>
#include <memory>
#include <optional>

#include "toolkit/screens.h"

namespace qtbackend {

// Every monitor in the X server's pixels, the primary first (the one it marks so, else the first
// it lists); nothing where the program does not run on X11, the server has no RandR 1.5 or lists
// no monitor.
std::optional<toolkit::Screens> x11Monitors();

// Calls `changed` on each RandR notification the X server sends (Qt asks for them) and on each
// ConfigureNotify of the root window (by which it tells of monitors set or deleted), for as long
// as the watch returned lives. Nothing on other window systems.
std::unique_ptr<QAbstractNativeEventFilter> watchX11Monitors(std::function<void()> changed);

}  // namespace qtbackend
