/*
 * Works on window properties and parent changes through Qt's own xcb connection. Each entry point
 * first checks that the program runs on Qt's xcb platform, and otherwise returns or makes the
 * plain Qt call. Property work turns names into atoms, waits for the server's answers, then queues
 * its writes and flushes them. Parent changes arrive the other way, through one event filter
 * shared by the watched windows. A build without PERIMO_X11 has only the fallbacks.
 */
#include "toolkit/qt/x11_hints.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef PERIMO_X11
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QPointer>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>
#endif

namespace qtbackend {

#ifdef PERIMO_X11

namespace {

// xcb allocates replies with malloc and leaves them to the caller, so they go back through free(),
// not delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

// Waits for a round trip to the server. The 0 has the server create an atom that does not exist
// yet, so XCB_ATOM_NONE comes back only when the request itself fails.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Reads at most 1024 atoms of the list and waits for the answer. A property that is not set
// answers with another type, so it counts as not holding the state.
bool hasState(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
              xcb_atom_t state) {
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 1024),
        nullptr));
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32) {
        return false;
    }
    const auto* states = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes hold three atoms.
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < count; ++i) {
        if (states[i] == state) {
            return true;
        }
    }
    return false;
}

// Hears of the program's windows being moved into another parent window: the frame a window
// manager puts around them, or the screen's root when the window manager has gone.
class ReparentWatch final : public QAbstractNativeEventFilter {
public:
    void add(QWidget* window, std::function<void(bool)> reframed) {
        // The first window added installs the filter and fixes the root that later parents are
        // compared with; installing needs the application object to exist.
        if (root_ == XCB_WINDOW_NONE) {
            const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
            root_ = xcb_setup_roots_iterator(xcb_get_setup(x11->connection())).data->root;
            QCoreApplication::instance()->installNativeEventFilter(this);
        }
        // A destroyed window leaves a null QPointer behind; these entries go before each addition,
        // so the list does not grow with dead windows.
        std::erase_if(watched_, [](const auto& watched) { return !watched.first; });
        watched_.emplace_back(window, std::move(reframed));
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client; without the mask such a notice would
        // not match.
        if ((event->response_type & 0x7F) != XCB_REPARENT_NOTIFY) {
            return false;
        }
        const auto* reparent = static_cast<const xcb_reparent_notify_event_t*>(message);
        // internalWinId() is 0 while a window has no native one, whereas winId() would create it
        // just for the comparison.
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
    if (!qGuiApp->nativeInterface<QNativeInterface::QX11Application>() ||
        QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    // Made on the first call that gets this far and kept until the program ends, as the
    // application holds a pointer to it.
    static ReparentWatch watch;
    watch.add(window, std::move(reframed));
}

void keepOffTaskbar(QWidget* window) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    // winId() creates the native window if there is none yet, so the property can be written
    // before the first show.
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t property = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    // Appending keeps the states already listed, and the look beforehand keeps this one from being
    // listed twice when calls repeat.
    if (property == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE ||
        hasState(connection, id, property, skipTaskbar)) {
        return;
    }
    // Set on the unmapped window; Qt merges its own states into the property when it maps it.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, property, XCB_ATOM_ATOM, 32, 1,
                        &skipTaskbar);
    xcb_flush(connection);
}

void minimizeWithoutButton(QWidget* window) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || QGuiApplication::platformName() != QLatin1String("xcb")) {
        window->showMinimized();
        return;
    }
    constexpr std::uint32_t kFunctionsGiven = 1, kMinimizeFunction = 8;
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t property = atom(connection, "_MOTIF_WM_HINTS");
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, property, property, 0, 5), nullptr));
    // Five 32-bit values make 20 bytes. With no hints, or shorter ones, there is nothing to alter
    // and put back, so the plain request goes out.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 20) {
        window->showMinimized();
        return;
    }
    std::uint32_t hints[5];
    std::memcpy(hints, xcb_get_property_value(reply.get()), sizeof hints);
    std::uint32_t allowing[5];
    std::memcpy(allowing, hints, sizeof hints);
    // The function bits count only when the flag in the first value says they are given. Flags 3
    // with functions 4 become functions 12; with the flag clear the hints go out as they were.
    if (allowing[0] & kFunctionsGiven) {
        allowing[1] |= kMinimizeFunction;
    }
    // The window manager reads these in order: the function allowed, the request, the old hints.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, property, property, 32, 5, allowing);
    window->showMinimized();
    // Qt's request travels on this same connection, so the server gets the three in the order of
    // the calls.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, property, property, 32, 5, hints);
    xcb_flush(connection);
}

#else

void keepOffTaskbar(QWidget*) {}

void watchForNewFrames(QWidget*, std::function<void(bool)>) {}

void minimizeWithoutButton(QWidget* window) {
    window->showMinimized();
}

#endif

}  // namespace qtbackend
