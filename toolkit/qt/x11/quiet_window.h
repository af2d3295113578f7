// A window that hears of no change to its properties for a while, on X11. Qt asks to hear of every
// change to its windows' properties, so each title written wakes the program twice more: once for
// its own write and once for the window manager's copy of the name it shows
// (_NET_WM_VISIBLE_NAME), each through Qt's event thread and then its main thread. While a title
// moves, none of that is news.
//
// Qt follows the window's state (minimized, maximized, fullscreen, its frame) through those
// notices, and toolkit.h's Window promises that what the layer knows of a window is the window
// system's account at any speed of its title. Every change of state comes with a change the window
// still hears of: a window minimized is unmapped, one restored mapped again, one maximized or
// framed anew moved or resized (reparented, when a window manager starts). Such a change ends the
// quiet at once, has Qt read the state afresh, and keeps the window hearing for a while, so that
// the state the window manager writes with it is heard too.
#pragma once

#include <QAbstractNativeEventFilter>
#include <chrono>
#include <cstdint>

class QWidget;

namespace qtbackend {

class X11QuietWindow final : public QAbstractNativeEventFilter {
public:
    // How long the window hears everything after the window system has changed it: window
    // managers write the state in the same moment as they map, unmap or move the window.
    static constexpr std::chrono::milliseconds kHearing{2000};

    explicit X11QuietWindow(QWidget* window);
    X11QuietWindow(const X11QuietWindow&) = delete;
    X11QuietWindow& operator=(const X11QuietWindow&) = delete;
    ~X11QuietWindow() override;

    // Hears no more property changes, once the events Qt selected on the window are known (they
    // are asked for on the first call and read on a later one, never waited for), and unless the
    // window system changed the window in the last kHearing.
    void quieten();
    // Hears them again, and has Qt read the state they would have told.
    void hearAgain();
    bool quiet() const { return quietWindow_ != 0; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    bool knowMask(std::uint32_t window);

    QWidget* window_;
    std::uint32_t maskOf_ = 0;       // the window whose events are known
    std::uint32_t mask_ = 0;         // the events Qt selected on it
    unsigned int asking_ = 0;        // the sequence of the question not yet answered, or 0
    std::uint32_t askingOf_ = 0;     // the window it asks about
    std::uint32_t quietWindow_ = 0;  // the window made quiet, or 0
    std::chrono::steady_clock::time_point changed_{};  // when the window system last changed it
};

}  // namespace qtbackend
