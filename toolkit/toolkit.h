// The program's thin layer over the window system. Handlers reach windows, controls, timers, the
// open-file dialog and the current drive only through these interfaces, so a second backend can
// stand in for the Qt one without touching them.
//
// Strings are UTF-8. Positions and sizes are twips (1440 to the inch); window sizes are outer
// sizes, title bar and border included.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/layout.h"

namespace toolkit {

using Handler = std::function<void()>;

// A file the desktop hands to the program (named on the command line, dropped on a window), named
// as the open-file dialog names its choice.
struct FileChoice {
    std::string fileName;   // full path
    std::string fileTitle;  // name without its folder
};
using FileHandler = std::function<void(const FileChoice&)>;

// A label, button or frame: anything with a caption that can be clicked.
class Control {
public:
    virtual ~Control() = default;
    virtual std::string caption() const = 0;
    virtual void setCaption(std::string_view caption) = 0;
    // A label without a caption still takes clicks over its whole rectangle; a button's click
    // also comes from its access key.
    virtual void onClick(Handler handler) = 0;
    virtual void click() = 0;
};

class ScrollBar {
public:
    virtual ~ScrollBar() = default;
    virtual int value() const = 0;
    // Raises the change notification when the value differs from the current one.
    virtual void setValue(int value) = 0;
    // Raised for every change, from the program or the user; a drag raises one on release.
    virtual void onChange(Handler handler) = 0;
};

// Ticks follow the clock, not the wake-ups: a timer enabled at time S has its ticks due at
// S + k x interval on a monotonic clock (an interval of 0 counts as 1 ms). Each time the program
// wakes it runs the handler once for every tick that has come due since the last, in due order,
// the ticks of all running timers interleaved (ties go to the timer made first). So a wait that
// ends late delays ticks but loses none, and the ticker keeps to the clock on a busy machine.
//
// Wake-ups follow the display: where an interval is shorter than one refresh of the screen, the
// program wakes for that timer at most once a refresh and catches up there, as no title shows
// more often; at intervals of a refresh or longer every tick comes on time, one wake-up each.
//
// Catching up is bounded: ticks due 250 ms or more before a wake-up are dropped, and the timer
// goes on from its next tick on the same rhythm. 250 ms covers the hold-ups of a busy desktop
// (a slow frame, the scheduler, a window being moved) with room to spare, while a longer stall
// (a suspended machine, a stopped process) does not send the ticker racing through thousands of
// characters at once: at 1 ms, 250 ticks a timer at most.
class Timer {
public:
    virtual ~Timer() = default;
    virtual int interval() const = 0;  // milliseconds
    // Leaves the enabled flag as it was. On a running timer it takes effect from the next due
    // tick, which comes no later than one new interval from now.
    virtual void setInterval(int milliseconds) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    // Ticks arrive on the user-interface thread; after setEnabled(false) no further tick comes,
    // not even one already due in the catch-up under way.
    virtual void onTick(Handler handler) = 0;
};

class Window {
public:
    virtual ~Window() = default;

    // The title goes to the window system unchanged, whatever characters it holds, but for the
    // characters past what the widest screen could show in one title bar, which may be left
    // off. title() is the last title set, whole, at once. The window system gets titles paced to
    // the display: at most one per refresh, always the latest, never the same twice in a row; the
    // last title set always arrives, also in a minimized or hidden window. Titles set further
    // apart than a refresh all arrive, in order.
    //
    // A slow window system (one that stops reading for a while) never blocks the program nor
    // ends it: at most one title per window is on its way, the next goes only once the window
    // system has taken the last, and titles set meanwhile are dropped but for the latest, which
    // goes as soon as the window system catches up.
    //
    // Where a window has more than one name (X11's _NET_WM_NAME and WM_NAME), the one the window
    // manager shows takes every title; the others may take only some while titles follow each
    // other quickly: at least one every half second, and the title a run rests at about a tenth
    // of a second after it came.
    virtual std::string title() const = 0;
    virtual void setTitle(std::string_view title) = 0;

    // Positions are measured from the primary screen's top left corner, wherever that lies among
    // the screens (on Windows it is the origin of them all).
    //
    // The screens may change while the window is open (a monitor comes or goes, the primary
    // screen or its resolution changes). Within a refresh or two of the window system telling,
    // the window keeps to them (see toolkit/screens.h), without closing, opening again or running
    // its load, its title untouched:
    // - a window last asked to be at 0, 0 and as wide as the screen (the strip window) is placed
    //   so again on the primary screen as it is now, as if the program had asked anew;
    // - any other stays where it is while it lies wholly on a screen; one whose screen went away
    //   or shrank under it, or that lies on no screen, goes to the centre of the primary screen.
    // On X11, where a window manager may move the windows of its own accord soon after the
    // change, the program's place wins.
    virtual int left() const = 0;
    virtual int top() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void setLeft(int twips) = 0;
    virtual void setTop(int twips) = 0;
    virtual void setWidth(int twips) = 0;
    virtual void setHeight(int twips) = 0;

    // What the layer knows of the window's state (minimized or not, maximized or full-screen, its
    // frame, its place and size) is the window system's account whenever the program or the layer
    // acts on it, at any speed of the title: a change the window system makes (through the
    // taskbar, the window manager's keys, another program's request, a window manager that starts
    // or restarts, a frame theme that changes) is known within a moment of its telling.
    //
    // Minimizes the window as it is now, whoever last minimized or restored it.
    virtual void minimize() = 0;
    virtual bool minimized() const = 0;

    // Opens the window if it is closed (restoring its laid-out title and geometry, then running
    // its load handler) and shows it, without waiting.
    virtual void show() = 0;
    // Closing a window that is not open does nothing.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Runs each time the window opens, before it is first shown.
    virtual void onLoad(Handler handler) = 0;
    // Runs when the window system or the user asks the window to close (a close button, the
    // keyboard), not when the program closes it. The window stays open; the handler decides.
    virtual void onCloseRequest(Handler handler) = 0;
    // Only a window with this handler takes drops: a local file dropped on it (the first, when
    // several come together) is handed over. The cursor refuses anything else over it; a window
    // that a modal dialog blocks takes no drop.
    virtual void onFileDrop(FileHandler handler) = 0;

    virtual Control& control(std::string_view name) = 0;
    virtual ScrollBar& scrollBar(std::string_view name) = 0;
};

// The modal open-file dialog. It keeps its settings (and the folder last visited) between uses.
// Where it is the desktop's own dialog (on Linux, GTK's or a desktop portal's, as Qt chooses),
// that dialog sets some limits: it takes only names of files that exist; GTK's shows each
// filter's description only up to its bracketed patterns, and both fold runs of spaces in it,
// full-width ones too; a portal's is not told the folder last visited, as Qt tells it only when
// saving.
class OpenFileDialog {
public:
    virtual ~OpenFileDialog() = default;
    // With cancel reporting on, Cancel (or closing the dialog) makes showOpen() fail.
    virtual void setCancelError(bool on) = 0;
    virtual void setFlags(int flags) = 0;
    // Description|patterns|description|patterns|..., patterns separated by ';'.
    virtual void setFilter(std::string_view filter) = 0;
    virtual void setFilterIndex(int index) = 0;  // 1-based
    // True when a file name was chosen (it need not exist).
    virtual bool showOpen() = 0;
    virtual std::string fileName() const = 0;   // full path
    virtual std::string fileTitle() const = 0;  // name without its folder
};

inline constexpr int kHideReadOnly = 4;

class Platform {
public:
    virtual ~Platform() = default;
    virtual std::unique_ptr<Window> createWindow(const layout::Window& layout) = 0;
    virtual std::unique_ptr<Timer> createTimer(int interval) = 0;  // disabled
    virtual std::unique_ptr<OpenFileDialog> createOpenFileDialog(Window& owner) = 0;

    // The primary screen's size as it is now, in twips.
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;

    virtual std::string programFolder() const = 0;
    // Makes the drive holding path the current drive; systems without drive letters have none.
    virtual void setCurrentDrive(const std::string& path) = 0;

    // Shows the busy cursor over the program's windows, or the usual one again; for work that
    // holds up the user-interface thread longer than a moment.
    virtual void setBusyCursor(bool busy) = 0;

    // Runs the event loop until the program ends; the program's exit code.
    virtual int run() = 0;
    // Leaves the event loop; no further handler runs.
    virtual void endProgram() = 0;
};

}  // namespace toolkit
