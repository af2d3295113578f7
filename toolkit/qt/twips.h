// Twips against Qt's logical pixels: 15 twips to a pixel at 96 dots per inch; Qt maps logical
// pixels to the device.
#pragma once

#include <QRect>
#include <cmath>

namespace qtbackend {

inline constexpr int kTwipsPerPixel = 15;

inline int toPixels(int twips) {
    return static_cast<int>(std::lround(twips / double(kTwipsPerPixel)));
}
inline int toTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}

inline QRect toPixels(int left, int top, int width, int height) {
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

}  // namespace qtbackend
