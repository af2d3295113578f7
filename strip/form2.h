// The strip window: nothing but a title bar, across the full width of the top of the screen.
#pragma once

#include <memory>

#include "toolkit/toolkit.h"

class Form2 {
public:
    explicit Form2(toolkit::Platform& platform);

    void Form_Load();

    toolkit::Platform& platform;
    std::unique_ptr<toolkit::Window> window;
};
