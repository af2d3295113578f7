#include "toolkit/qt/window_system_receipt.h"

#include <QGuiApplication>

#ifdef PERIMO_WAYLAND
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>
#endif

#ifdef PERIMO_X11
#include <xcb/xcb.h>
#include <xcb/xcbext.h>  // xcb_poll_for_reply

#include <cstdlib>

#include "toolkit/qt/x11_hints.h"
#endif

#include <cstdint>

namespace qtbackend {

namespace {

#ifdef PERIMO_WAYLAND
wl_display* waylandDisplay() {
    if (QGuiApplication::platformName() != QLatin1String("wayland")) {
        return nullptr;
    }
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
                  : nullptr;
}

// The sync is done: the receipt's pending callback (given as the listener's data) is no more.
void syncDone(void* pending, wl_callback* callback, std::uint32_t) {
    wl_callback_destroy(callback);
    *static_cast<wl_callback**>(pending) = nullptr;
}
const wl_callback_listener listener = {.done = &syncDone};
#endif

}  // namespace

WindowSystemReceipt::~WindowSystemReceipt() {
#ifdef PERIMO_WAYLAND
    if (callback_) {
        wl_callback_destroy(callback_);
    }
#endif
#ifdef PERIMO_X11
    if (awaitingX11_) {
        if (xcb_connection_t* connection = x11Connection()) {
            xcb_discard_reply(connection, sequence_);
        }
    }
#endif
}

void WindowSystemReceipt::request() {
    if (!taken()) {
        return;  // the outstanding answer covers this too
    }
#ifdef PERIMO_WAYLAND
    if (wl_display* display = waylandDisplay()) {
        callback_ = wl_display_sync(display);
        wl_callback_add_listener(callback_, &listener, &callback_);
        return;
    }
#endif
#ifdef PERIMO_X11
    if (xcb_connection_t* connection = x11Connection()) {
        // The smallest request with a reply. With at most one title and this in the socket, the
        // flush never waits for a server that stopped reading.
        sequence_ = xcb_get_input_focus(connection).sequence;
        awaitingX11_ = true;
        xcb_flush(connection);
    }
#endif
}

bool WindowSystemReceipt::taken() {
#ifdef PERIMO_X11
    if (awaitingX11_) {
        xcb_connection_t* connection = x11Connection();
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        // Reads what has come without waiting; true once the answer (or an error, or the
        // connection's end) is in.
        if (!connection || xcb_poll_for_reply(connection, sequence_, &reply, &error)) {
            std::free(reply);
            std::free(error);
            awaitingX11_ = false;
        }
    }
#endif
    return !callback_ && !awaitingX11_;
}

}  // namespace qtbackend
