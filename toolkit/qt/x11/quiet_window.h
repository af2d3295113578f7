// A window that hears of no change to its properties for a while, on X11. Qt asks to hear of every
// change to its windows' properties, so each title written wakes the program twice more: once for
// its own write and once for the window manager's copy of the name it shows
// (_NET_WM_VISIBLE_NAME), each through Qt's event thread and then its main thread. While a title
// moves, none of that is news. Qt follows the window's state (minimized, maximized, its frame)
// through those notices, so when they are heard again it is told to look at the state afresh.
#pragma once

#include <cstdint>

class QWidget;

namespace qtbackend {

class X11QuietWindow {
public:
    explicit X11QuietWindow(QWidget* window) : window_(window) {}
    X11QuietWindow(const X11QuietWindow&) = delete;
    X11QuietWindow& operator=(const X11QuietWindow&) = delete;
    ~X11QuietWindow();

    // Hears no more property changes, once the events Qt selected on the window are known (they
    // are asked for on the first call and read on a later one, never waited for).
    void quieten();
    // Hears them again, and has Qt read the state they would have told.
    void hearAgain();
    bool quiet() const { return quietWindow_ != 0; }

private:
    bool knowMask(std::uint32_t window);

    QWidget* window_;
    std::uint32_t maskOf_ = 0;       // the window whose events are known
    std::uint32_t mask_ = 0;         // the events Qt selected on it
    unsigned int asking_ = 0;        // the sequence of the question not yet answered, or 0
    std::uint32_t askingOf_ = 0;     // the window it asks about
    std::uint32_t quietWindow_ = 0;  // the window made quiet, or 0
};

}  // namespace qtbackend
