// How often a screen refreshes, which paces both titles and the ticks' wake-ups.
#pragma once

#include <QScreen>

namespace qtbackend {

// In hertz; 60 where the screen does not say, or there is none.
inline qreal refreshHertz(const QScreen* screen) {
    const qreal hertz = screen ? screen->refreshRate() : 0;
    return hertz >= 1 ? hertz : 60;
}

}  // namespace qtbackend
