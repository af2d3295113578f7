#include "toolkit/qt/x11/minimize.h"

#include <xcb/xcb.h>

#include <QWidget>
#include <cstdint>
#include <cstring>

#include "toolkit/qt/x11/connection.h"

namespace qtbackend {

void minimizeWithoutButton(QWidget* window) {
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        window->showMinimized();
        return;
    }
    constexpr std::uint32_t kFunctionsGiven = 1, kMinimizeFunction = 8;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t property = x11Atom(connection, "_MOTIF_WM_HINTS");
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, property, property, 0, 5), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 20) {
        window->showMinimized();
        return;
    }
    std::uint32_t hints[5];
    std::memcpy(hints, xcb_get_property_value(reply.get()), sizeof hints);
    std::uint32_t allowing[5];
    std::memcpy(allowing, hints, sizeof hints);
    if (allowing[0] & kFunctionsGiven) {
        allowing[1] |= kMinimizeFunction;
    }
    // The window manager reads these in order: the function allowed, the request, the old hints.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, property, property, 32, 5, allowing);
    window->showMinimized();
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, property, property, 32, 5, hints);
    xcb_flush(connection);
}

}  // namespace qtbackend
