/*
 * Finds Qt's X connection and turns xcb's requests and replies into plain values. The helpers that
 * take a connection use it unchecked, so callers test x11Connection() for null first. A reply that
 * fails to come ends as no atom, nothing or false.
 */
#include "toolkit/qt/x11/connection.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstring>

namespace qtbackend {

// Looked up once the application is there; a title on its way asks for it several times.
xcb_connection_t* x11Connection() {
    static const QGuiApplication* askedOf = nullptr;
    static xcb_connection_t* connection = nullptr;
    // Keyed by the application's address, so a call made before there is an application does not
    // fix null for good.
    if (askedOf != qGuiApp) {
        askedOf = qGuiApp;
        const auto* x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        connection = x11 && QGuiApplication::platformName() == QLatin1String("xcb")
                         ? x11->connection()
                         : nullptr;
    }
    return connection;
}

std::uint32_t x11Root(xcb_connection_t* connection) {
    // Read from the setup data the client already holds, without a round trip; it is the first
    // screen's root.
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

std::uint32_t x11Atom(xcb_connection_t* connection, const char* name) {
    // The 0 has the server create a name it does not know, so none means a failed request.
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::optional<std::vector<std::uint32_t>> x11Values(xcb_connection_t* connection,
                                                    std::uint32_t window, std::uint32_t property,
                                                    std::uint32_t type, std::uint32_t count) {
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, count), nullptr));
    // The length is in bytes: a count of 4 needs 16. A property of another type comes with no
    // value and fails here too.
    if (!reply || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) < int(count * sizeof(std::uint32_t))) {
        return std::nullopt;
    }
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<std::uint32_t>(values, values + count);
}

bool atomListHolds(const xcb_get_property_reply_t* reply, std::uint32_t wanted) {
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32) {
        return false;
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    // Bytes to atoms: 12 make 3.
    const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
    return std::find(atoms, atoms + count, wanted) != atoms + count;
}

}  // namespace qtbackend
