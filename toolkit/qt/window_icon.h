// The program's window icon, drawn from its SVG when the program is built.
#pragma once

#include <QIcon>
#include <array>

namespace qtbackend {

// The sizes Qt hands the window manager, in pixels.
inline constexpr std::array<int, 4> kWindowIconSizes = {16, 32, 64, 128};

// The window icon named in a layout; the program has one, "perimo".
QIcon windowIcon(const char* name);

}  // namespace qtbackend
