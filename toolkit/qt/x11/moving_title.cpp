#include "toolkit/qt/x11/moving_title.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>  // xcb_poll_for_reply

#include <QWidget>
#include <cstdint>
#include <cstdlib>

#include "toolkit/qt/x11/connection.h"

namespace qtbackend {

namespace {

struct Atoms {
    xcb_atom_t netWmName = XCB_ATOM_NONE;
    xcb_atom_t utf8String = XCB_ATOM_NONE;
    xcb_atom_t netSupported = XCB_ATOM_NONE;
};

// Asked once, as the program's first window is made.
const Atoms& atoms(xcb_connection_t* connection) {
    static const Atoms known{x11Atom(connection, "_NET_WM_NAME"),
                             x11Atom(connection, "UTF8_STRING"),
                             x11Atom(connection, "_NET_SUPPORTED")};
    return known;
}

}  // namespace

X11MovingTitle::X11MovingTitle(QWidget* window) : window_(window), quiet_(window) {
    if (xcb_connection_t* connection = x11Connection()) {
        atoms(connection);
    }
}

X11MovingTitle::~X11MovingTitle() {
    if (asking_) {
        if (xcb_connection_t* connection = x11Connection()) {
            xcb_discard_reply(connection, asking_);
        }
    }
}

bool X11MovingTitle::writeAlone(std::string_view title) {
    const auto now = std::chrono::steady_clock::now();
    const bool moving = now - lastTitle_ < kRest;
    lastTitle_ = now;
    hearWhetherNameRead();
    xcb_connection_t* connection = x11Connection();
    const auto id = static_cast<xcb_window_t>(window_->internalWinId());
    if (moving) {
        quiet_.quieten();
    }
    // Qt shows the application's name for an empty title; that one goes through Qt.
    if (!connection || !nameRead_ || !moving || title.empty() || !id ||
        now - lastBoth_ >= kWmNameEvery) {
        return false;
    }
    const Atoms& known = atoms(connection);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, known.netWmName, known.utf8String, 8,
                        static_cast<std::uint32_t>(title.size()), title.data());
    behind_ = true;  // the receipt asked for next goes with it, in one write
    return true;
}

void X11MovingTitle::wroteBoth() {
    lastBoth_ = std::chrono::steady_clock::now();
    behind_ = false;
    askWhetherNameRead();
}

// The window manager may change while the program runs, so the question goes again with each
// title written to both names; the answer is read when it has come, never waited for.
void X11MovingTitle::askWhetherNameRead() {
    xcb_connection_t* connection = x11Connection();
    if (!connection || asking_) {
        return;
    }
    const Atoms& known = atoms(connection);
    const xcb_window_t root = x11Root(connection);
    asking_ =
        xcb_get_property(connection, 0, root, known.netSupported, XCB_ATOM_ATOM, 0, 4096).sequence;
    xcb_flush(connection);
}

void X11MovingTitle::hearWhetherNameRead() {
    xcb_connection_t* connection = x11Connection();
    void* answer = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (!asking_ || !connection || !xcb_poll_for_reply(connection, asking_, &answer, &error)) {
        return;
    }
    asking_ = 0;
    nameRead_ = atomListHolds(static_cast<const xcb_get_property_reply_t*>(answer),
                              atoms(connection).netWmName);
    std::free(answer);
    std::free(error);
}

}  // namespace qtbackend
