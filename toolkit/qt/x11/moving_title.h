// A moving title at a lower cost on X11, within toolkit.h's Window promise for a window with more
// than one name: the one the window manager shows takes every title. Qt writes each title twice, to
// _NET_WM_NAME (UTF-8, the name EWMH window managers and taskbars show) and to WM_NAME (through a
// conversion to the locale's compound text, for ICCCM's readers), and each write wakes the X
// server, the window manager and the program again. While titles follow each other quickly this
// writes only _NET_WM_NAME, where the window manager says it reads that (it lists it in
// _NET_SUPPORTED), and leaves the writing of both to Qt for the first title of a run, for one title
// every half second meanwhile, so a reader of WM_NAME alone is never far behind, and for the title
// the run rests at. Everywhere else (Wayland, offscreen, a window manager that reads WM_NAME alone)
// Qt writes every title. On X11, whatever the window manager reads, the window hears of no property
// change while its title moves (see quiet_window.h).
#pragma once

#include <chrono>
#include <string_view>

#include "toolkit/qt/x11/quiet_window.h"

class QWidget;

namespace qtbackend {

class X11MovingTitle {
public:
    // How long a title stays for the run to count as resting; a title that follows the last one
    // sooner is part of a moving run.
    static constexpr std::chrono::milliseconds kRest{100};
    // How often WM_NAME follows a moving run.
    static constexpr std::chrono::milliseconds kWmNameEvery{500};

    explicit X11MovingTitle(QWidget* window);
    X11MovingTitle(const X11MovingTitle&) = delete;
    X11MovingTitle& operator=(const X11MovingTitle&) = delete;
    ~X11MovingTitle();

    // Writes the title (UTF-8, as Qt would give it, markers already read) to _NET_WM_NAME alone and
    // returns true when that shows it; false when Qt is to write it, and then wroteBoth() follows.
    bool writeAlone(std::string_view title);
    void wroteBoth();
    // Whether WM_NAME is behind the title shown.
    bool behind() const { return behind_; }
    // Whether something waits for the run to rest: WM_NAME, or the window's hearing.
    bool restPending() const { return behind_ || quiet_.quiet(); }
    // The run rests (WM_NAME written first where it was behind).
    void rest() { quiet_.hearAgain(); }

private:
    void askWhetherNameRead();
    void hearWhetherNameRead();

    QWidget* window_;
    X11QuietWindow quiet_;
    std::chrono::steady_clock::time_point lastTitle_{};
    std::chrono::steady_clock::time_point lastBoth_{};
    bool behind_ = false;
    bool nameRead_ = false;    // the window manager said it reads _NET_WM_NAME
    unsigned int asking_ = 0;  // the sequence of the question not yet answered, or 0
};

}  // namespace qtbackend
