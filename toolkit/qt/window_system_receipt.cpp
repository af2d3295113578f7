#include "toolkit/qt/window_system_receipt.h"

#include <QGuiApplication>

#ifdef PERIMO_WAYLAND
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>
#endif

#ifdef PERIMO_X11
#include <linux/sockios.h>  // SIOCOUTQ
#include <sys/ioctl.h>
#include <xcb/xcb.h>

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
        // With at most one title in the socket, the flush never waits for a server that stopped
        // reading.
        xcb_flush(connection);
        awaitingX11_ = true;
    }
#endif
}

bool WindowSystemReceipt::taken() {
#ifdef PERIMO_X11
    if (awaitingX11_) {
        // What the server has not read yet (on a local connection; on a network one, what the
        // far end has not acknowledged); a connection that has ended holds nothing.
        xcb_connection_t* connection = x11Connection();
        int unread = 0;
        if (!connection || xcb_connection_has_error(connection) ||
            ioctl(xcb_get_file_descriptor(connection), SIOCOUTQ, &unread) != 0 || unread == 0) {
            awaitingX11_ = false;
        }
    }
#endif
    return !callback_ && !awaitingX11_;
}

}  // namespace qtbackend
