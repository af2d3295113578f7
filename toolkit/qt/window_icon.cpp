/*
 * Builds the icon from one flat array of premultiplied ARGB pixels, in which the square images
 * follow one another in the order of kWindowIconSizes.
 */
#include "toolkit/qt/window_icon.h"

#include <QImage>
#include <QPixmap>
#include <cstring>
#include <iterator>

#include "window_icon_pixels.h"  // made by make_icon_pixels

namespace qtbackend {

namespace {

constexpr std::size_t pixelCount() {
    std::size_t count = 0;
    for (const int size : kWindowIconSizes) {
        count += std::size_t(size) * std::size_t(size);
    }
    return count;
}
// 256 + 1024 + 4096 + 16384 = 21760 values; with any other total the build stops, as the loop
// below trusts this length.
static_assert(std::size(kWindowIconPixels) == pixelCount());

}  // namespace

QIcon windowIcon(const char* name) {
    if (std::strcmp(name, "perimo") != 0) {
        qFatal("no window icon named %s", name);
    }
    QIcon icon;
    const std::uint32_t* pixels = kWindowIconPixels;
    for (const int size : kWindowIconSizes) {
        icon.addPixmap(QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(pixels), size, size,
                                                 QImage::Format_ARGB32_Premultiplied)));
        // On to the next image: 256 after the first, 1280 after the second.
        pixels += size * size;
    }
    return icon;
}

}  // namespace qtbackend
