/*
 * Creates a window with no client height and, when it loads, stretches it over the screen's width
 * from the top left corner.
 */
#include "strip/form2.h"

#include "ticker/ticker_state.h"

namespace {

// The left, top and width given here hold only until Form_Load sets its own.
const layout::Window& form2Layout() {
    static const layout::Window window = {
        .title = ticker::kStripRestingTitle,
        .left = 3705,
        .top = 1875,
        .clientWidth = 6255,
        .clientHeight = 0,
        .background = 0x00000000,
        .showInTaskbar = false,
    };
    return window;
}

}  // namespace

Form2::Form2(toolkit::Platform& platform)
    : platform(platform), window(platform.createWindow(form2Layout())) {
    window->onLoad([this] { Form_Load(); });
}

void Form2::Form_Load() {
    window->setWidth(platform.screenWidth());
    window->setTop(0);
    window->setLeft(0);
}
