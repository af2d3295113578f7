#include "toolkit/qt/x11/hints.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/qt/x11/connection.h"

namespace qtbackend {

namespace {

// True when the atom list in the window's property holds the atom.
bool listHolds(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
               xcb_atom_t wanted) {
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 1024),
        nullptr));
    return atomListHolds(reply.get(), wanted);
}

bool hasProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ANY, 0, 0),
        nullptr));
    return reply && reply->type != XCB_ATOM_NONE;
}

// The name the running window manager gives itself (EWMH), or "" when it gives none.
std::string windowManagerName(xcb_connection_t* connection) {
    const auto check =
        x11Values(connection, x11Root(connection), x11Atom(connection, "_NET_SUPPORTING_WM_CHECK"),
                  XCB_ATOM_WINDOW, 1);
    if (!check) {
        return {};
    }
    const ReplyPtr<xcb_get_property_reply_t> name(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, check->front(), x11Atom(connection, "_NET_WM_NAME"),
                         x11Atom(connection, "UTF8_STRING"), 0, 64),
        nullptr));
    if (!name || name->format != 8) {
        return {};
    }
    return std::string(static_cast<const char*>(xcb_get_property_value(name.get())),
                       std::size_t(xcb_get_property_value_length(name.get())));
}

// Hears of the program's windows being moved into another parent window: the frame a window
// manager puts around them, or the screen's root when the window manager has gone.
class ReparentWatch final : public QAbstractNativeEventFilter {
public:
    void add(QWidget* window, std::function<void(bool)> reframed) {
        if (root_ == XCB_WINDOW_NONE) {
            root_ = x11Root(x11Connection());
            QCoreApplication::instance()->installNativeEventFilter(this);
        }
        std::erase_if(watched_, [](const auto& watched) { return !watched.first; });
        watched_.emplace_back(window, std::move(reframed));
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_REPARENT_NOTIFY) {
            return false;
        }
        const auto* reparent = static_cast<const xcb_reparent_notify_event_t*>(message);
        for (const auto& [window, reframed] : watched_) {
            // The native window changes when a window is opened again, so it is asked each time.
            if (window && window->internalWinId() == reparent->window) {
                reframed(reparent->parent != root_);
            }
        }
        return false;  // Qt keeps its own account of the parent
    }

private:
    std::vector<std::pair<QPointer<QWidget>, std::function<void(bool)>>> watched_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
};

}  // namespace

void watchForNewFrames(QWidget* window, std::function<void(bool framed)> reframed) {
    if (!x11Connection()) {
        return;
    }
    static ReparentWatch watch;
    watch.add(window, std::move(reframed));
}

void keepOffTaskbar(QWidget* window) {
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t type = x11Atom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t toolbar = x11Atom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR");
    // Only there: GNOME's window manager, for one, draws no title bar on a toolbar.
    if (type != XCB_ATOM_NONE && toolbar != XCB_ATOM_NONE &&
        windowManagerName(connection) == "KWin") {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, type, XCB_ATOM_ATOM, 32, 1,
                            &toolbar);
    }
    const xcb_atom_t property = x11Atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = x11Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (property != XCB_ATOM_NONE && skipTaskbar != XCB_ATOM_NONE &&
        !listHolds(connection, id, property, skipTaskbar)) {
        // Set on the unmapped window; Qt merges its own states into the property when it maps it.
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, property, XCB_ATOM_ATOM, 32, 1,
                            &skipTaskbar);
    }
    xcb_flush(connection);
}

std::optional<QMargins> statedFrame(QWidget* window) {
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        return std::nullopt;
    }
    const xcb_atom_t extents = x11Atom(connection, "_NET_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE || !listHolds(connection, x11Root(connection),
                                               x11Atom(connection, "_NET_SUPPORTED"), extents)) {
        return std::nullopt;
    }
    const auto id = static_cast<xcb_window_t>(window->winId());
    // left, right, top, bottom
    if (const auto side = x11Values(connection, id, extents, XCB_ATOM_CARDINAL, 4)) {
        return QMargins(int((*side)[0]), int((*side)[2]), int((*side)[1]), int((*side)[3]));
    }
    // The window manager marks each window it manages with WM_STATE.
    if (hasProperty(connection, id, x11Atom(connection, "WM_STATE"))) {
        return QMargins();
    }
    return std::nullopt;
}

std::optional<QPoint> clientCorner(QWidget* window) {
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        return std::nullopt;
    }
    const auto id = static_cast<xcb_window_t>(window->winId());
    const ReplyPtr<xcb_translate_coordinates_reply_t> reply(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, x11Root(connection), 0, 0), nullptr));
    if (!reply) {
        return std::nullopt;
    }
    return QPoint(reply->dst_x, reply->dst_y);
}

}  // namespace qtbackend
