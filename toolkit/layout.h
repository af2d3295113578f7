// Window layouts as data: one row per control, positions and sizes in twips, colours as
// 0x00BBGGRR. The backend turns a layout into real controls.
#pragma once

#include <cstdint>
#include <vector>

namespace layout {

using Colour = std::uint32_t;  // 0x00BBGGRR
inline constexpr Colour kTransparent = 0xFFFFFFFFu;
inline constexpr Colour kDefaultColour = 0xFFFFFFFEu;  // the toolkit's own colour

enum class Kind { Frame, Label, Button, Line, ScrollBar, Picture };
enum class Align { Left, Centre };

struct Font {
    const char* family = nullptr;  // null: the window's default font
    double points = 0;
};

struct ScrollRange {
    int minimum = 0, maximum = 0, smallChange = 0, largeChange = 0, value = 0;
};

struct Control {
    const char* name = nullptr;
    Kind kind = Kind::Label;
    const char* parent = nullptr;  // null: the window itself
    // Left, top, width, height; for a line the two end points x1, y1, x2, y2.
    int left = 0, top = 0, width = 0, height = 0;
    const char* caption = "";
    Colour background = kDefaultColour;
    Colour foreground = kDefaultColour;
    bool border = false;
    Align align = Align::Left;
    Font font = {};
    const char* picture = nullptr;  // resource name of a picture
    int tabIndex = -1;              // -1: takes no focus
    const char* accessibleName = nullptr;
    ScrollRange scroll = {};  // scroll bars only
};

struct Window {
    const char* title = "";
    int left = 0, top = 0;                  // laid out; usually replaced at load
    int clientWidth = 0, clientHeight = 0;  // twips
    Colour background = kDefaultColour;
    bool showInTaskbar = true;
    const char* icon = nullptr;
    Font font = {};  // default font of controls that name none
    std::vector<Control> controls = {};
};

}  // namespace layout
