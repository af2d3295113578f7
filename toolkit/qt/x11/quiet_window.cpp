#include "toolkit/qt/x11/quiet_window.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>  // xcb_poll_for_reply

#include <QByteArray>
#include <QCoreApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>

#include "toolkit/qt/x11/connection.h"

namespace qtbackend {

namespace {

// The properties through which Qt follows a window's state.
struct StateAtoms {
    xcb_atom_t names[3] = {XCB_ATOM_NONE, XCB_ATOM_NONE, XCB_ATOM_NONE};
};

const StateAtoms& stateAtoms(xcb_connection_t* connection) {
    static const StateAtoms known{{x11Atom(connection, "WM_STATE"),
                                   x11Atom(connection, "_NET_WM_STATE"),
                                   x11Atom(connection, "_NET_FRAME_EXTENTS")}};
    return known;
}

// The window a notice of the window system's own change to a window (mapped, unmapped, moved,
// resized, reparented) is about, or none for any other event.
xcb_window_t changedWindow(const xcb_generic_event_t* event) {
    switch (event->response_type & 0x7F) {
        case XCB_MAP_NOTIFY:
            return reinterpret_cast<const xcb_map_notify_event_t*>(event)->window;
        case XCB_UNMAP_NOTIFY:
            return reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window;
        case XCB_CONFIGURE_NOTIFY:
            return reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window;
        case XCB_REPARENT_NOTIFY:
            return reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window;
        default:
            return XCB_WINDOW_NONE;
    }
}

}  // namespace

X11QuietWindow::X11QuietWindow(QWidget* window) : window_(window) {
    if (x11Connection()) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

X11QuietWindow::~X11QuietWindow() {
    if (asking_) {
        if (xcb_connection_t* connection = x11Connection()) {
            xcb_discard_reply(connection, asking_);
        }
    }
}

void X11QuietWindow::quieten() {
    xcb_connection_t* connection = x11Connection();
    const auto id = static_cast<xcb_window_t>(window_->internalWinId());
    if (!connection || !id || quietWindow_ == id ||
        std::chrono::steady_clock::now() - changed_ < kHearing || !knowMask(id)) {
        return;
    }
    stateAtoms(connection);  // asked now, while the server answers, not when the run rests
    const std::uint32_t quietMask = mask_ & ~std::uint32_t(XCB_EVENT_MASK_PROPERTY_CHANGE);
    xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &quietMask);
    quietWindow_ = id;  // goes out with the title
}

void X11QuietWindow::hearAgain() {
    xcb_connection_t* connection = x11Connection();
    const auto id = static_cast<xcb_window_t>(window_->internalWinId());
    const xcb_window_t was = quietWindow_;
    quietWindow_ = 0;
    maskOf_ = 0;  // asked again next time: Qt may select other events meanwhile
    // A window made anew since has the events Qt selects on every new window.
    if (!connection || !was || was != id) {
        return;
    }
    xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &mask_);
    // A change of state meanwhile went unheard: a notice sent to the program itself, as the
    // server would have sent it, has Qt read each property again.
    for (const xcb_atom_t atom : stateAtoms(connection).names) {
        xcb_property_notify_event_t notice{};
        notice.response_type = XCB_PROPERTY_NOTIFY;
        notice.window = id;
        notice.atom = atom;
        notice.time = XCB_CURRENT_TIME;
        notice.state = XCB_PROPERTY_NEW_VALUE;
        char event[32] = {};  // the server takes every event as 32 bytes
        std::memcpy(event, &notice, sizeof notice);
        xcb_send_event(connection, 0, id, XCB_EVENT_MASK_NO_EVENT, event);
    }
    xcb_flush(connection);
}

// Qt reads the event after this, with its own account of the window.
bool X11QuietWindow::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t") {
        return false;
    }
    const xcb_window_t changed = changedWindow(static_cast<const xcb_generic_event_t*>(message));
    if (changed != XCB_WINDOW_NONE && changed == window_->internalWinId()) {
        changed_ = std::chrono::steady_clock::now();
        if (quiet()) {
            hearAgain();
        }
    }
    return false;
}

// Whether the events Qt selected on the window are known; if not, asks for them.
bool X11QuietWindow::knowMask(std::uint32_t window) {
    xcb_connection_t* connection = x11Connection();
    if (maskOf_ == window) {
        return true;
    }
    void* answer = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (asking_ && askingOf_ == window &&
        xcb_poll_for_reply(connection, asking_, &answer, &error)) {
        asking_ = 0;
        if (answer) {
            mask_ = static_cast<xcb_get_window_attributes_reply_t*>(answer)->your_event_mask;
            maskOf_ = window;
        }
        std::free(answer);
        std::free(error);
        return maskOf_ == window;
    }
    if (asking_ && askingOf_ != window) {
        xcb_discard_reply(connection, asking_);
        asking_ = 0;
    }
    if (!asking_) {
        asking_ = xcb_get_window_attributes(connection, window).sequence;
        askingOf_ = window;
    }
    return false;
}

}  // namespace qtbackend
