#include "toolkit/qt/wayland/title_receipt.h"

#include <dlfcn.h>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <QGuiApplication>
#include <cstdint>
#include <optional>

namespace qtbackend {

namespace {

// Wayland's client library, as Qt's Wayland platform loaded it: the program does not link it, so
// that a start on X11 does not load it. Its inline helpers (wl_display_sync and the like) call
// these.
struct WaylandClient {
    decltype(&wl_proxy_marshal_flags) marshalFlags;
    decltype(&wl_proxy_get_version) version;
    decltype(&wl_proxy_add_listener) addListener;
    decltype(&wl_proxy_destroy) destroy;
    const wl_interface* callbackInterface;
};

std::optional<WaylandClient> loadedWaylandClient() {
    void* library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) {
        return std::nullopt;
    }
    const WaylandClient client{
        reinterpret_cast<decltype(&wl_proxy_marshal_flags)>(
            dlsym(library, "wl_proxy_marshal_flags")),
        reinterpret_cast<decltype(&wl_proxy_get_version)>(dlsym(library, "wl_proxy_get_version")),
        reinterpret_cast<decltype(&wl_proxy_add_listener)>(dlsym(library, "wl_proxy_add_listener")),
        reinterpret_cast<decltype(&wl_proxy_destroy)>(dlsym(library, "wl_proxy_destroy")),
        static_cast<const wl_interface*>(dlsym(library, "wl_callback_interface"))};
    if (!client.marshalFlags || !client.version || !client.addListener || !client.destroy ||
        !client.callbackInterface) {
        return std::nullopt;
    }
    return client;
}

// The library where the program runs on Wayland, looked up once; nothing elsewhere.
const WaylandClient* waylandClient() {
    static const std::optional<WaylandClient> client =
        QGuiApplication::platformName() == QLatin1String("wayland") ? loadedWaylandClient()
                                                                    : std::nullopt;
    return client ? &*client : nullptr;
}

wl_display* waylandDisplay() {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
                  : nullptr;
}

void destroy(wl_callback* callback) {
    waylandClient()->destroy(reinterpret_cast<wl_proxy*>(callback));
}

// The sync is done: the receipt's pending callback (given as the listener's data) is no more.
void syncDone(void* pending, wl_callback* callback, std::uint32_t) {
    destroy(callback);
    *static_cast<wl_callback**>(pending) = nullptr;
}
const wl_callback_listener listener = {.done = &syncDone};

// wl_display_sync and wl_callback_add_listener, through the library as loaded.
wl_callback* syncWith(const WaylandClient& client, wl_display* display, wl_callback** pending) {
    auto* proxy = reinterpret_cast<wl_proxy*>(display);
    auto* callback = reinterpret_cast<wl_callback*>(client.marshalFlags(
        proxy, WL_DISPLAY_SYNC, client.callbackInterface, client.version(proxy), 0, nullptr));
    if (callback) {
        client.addListener(
            reinterpret_cast<wl_proxy*>(callback),
            reinterpret_cast<void (**)(void)>(const_cast<wl_callback_listener*>(&listener)),
            pending);
    }
    return callback;
}
}  // namespace

bool WaylandTitleReceipt::available() {
    return waylandClient() != nullptr;
}

WaylandTitleReceipt::~WaylandTitleReceipt() {
    if (callback_) {
        destroy(callback_);
    }
}

void WaylandTitleReceipt::request() {
    if (callback_) {
        return;  // the outstanding answer covers this too
    }
    if (wl_display* display = waylandDisplay()) {
        callback_ = syncWith(*waylandClient(), display, &callback_);
    }
}

}  // namespace qtbackend
