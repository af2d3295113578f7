// What the behaviour tests need beyond the window layer itself: a backend's platform, its event
// loop, and user input as the window system delivers it. One implementation per backend.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/fixture.h"
#include "toolkit/screens.h"
#include "toolkit/toolkit.h"

namespace behaviour {

class Driver {
public:
    virtual ~Driver() = default;
    virtual toolkit::Platform& platform() = 0;

    // Runs the event loop until done() holds or the wait (generous) runs out.
    virtual bool waitFor(const std::function<bool()>& done, int milliseconds = 10000) = 0;
    // Runs the event loop for a while, for things that must not happen.
    virtual void idle(int milliseconds) = 0;

    // A left click at a point of a control, as fractions of its width and height; it goes to
    // whatever the window system finds at that point.
    virtual void clickAt(toolkit::Window& window, std::string_view control, double x, double y) = 0;
    // Alt and a letter, to the window that has the keyboard.
    virtual void pressAccessKey(toolkit::Window& window, char letter) = 0;
    // The user grabs the scroll bar's thumb and drags it to value; release() lets go.
    virtual void dragThumb(toolkit::Window& window, std::string_view bar, int value) = 0;
    virtual void releaseThumb(toolkit::Window& window, std::string_view bar) = 0;
    // The user drags a file from the desktop and lets go of it over the window; false when the
    // window refused it (the cursor said so), and then nothing was dropped.
    virtual bool dropFile(toolkit::Window& window, const std::string& path) = 0;
    // The user or the system asks the window to close.
    virtual void requestClose(toolkit::Window& window) = 0;
    // The title the window system shows.
    virtual std::string shownTitle(toolkit::Window& window) = 0;
    // Every title the window system has received for the window since it was made, in order.
    virtual std::vector<std::string> sentTitles(toolkit::Window& window) = 0;
    // Twips in one pixel of the display, the smallest step of any geometry.
    virtual int twipsPerPixel() = 0;

    // A screen of the window system, in its pixels; the name keeps it the same screen through
    // changes of its size or place.
    struct Screen {
        const char* name;
        toolkit::Rect pixels;
    };
    // The window system's screens become these, the primary first, and it tells the program; the
    // driver's end brings back the screens it started with.
    virtual void changeScreens(const std::vector<Screen>& screens) = 0;
    // The window's outer rectangle as the window system has it, in pixels.
    virtual toolkit::Rect outerPixels(toolkit::Window& window) = 0;

    // Whether the keyboard goes to the window, and within it to the control.
    virtual bool hasKeyboard(toolkit::Window& window) = 0;
    virtual bool hasFocus(toolkit::Window& window, std::string_view control) = 0;
    // The Tab key, to the control that has the keyboard.
    virtual void pressTab(toolkit::Window& window) = 0;
};

std::unique_ptr<Driver> makeDriver();

using testing_support::fixture;

}  // namespace behaviour
