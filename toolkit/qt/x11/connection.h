// Qt's connection to the X server and the few words every X11 part of the layer shares: atoms,
// atom lists and replies freed as they go out of scope. The other files of this folder keep the
// layer's promises on X11; this one keeps none of its own.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

struct xcb_connection_t;
struct xcb_get_property_reply_t;

namespace qtbackend {

// Qt's connection to the X server, or null where the program does not run on X11.
xcb_connection_t* x11Connection();
// The root window of the connection's screen.
std::uint32_t x11Root(xcb_connection_t* connection);
// The atom of the name, asked of the X server (a round trip); none when it does not answer.
std::uint32_t x11Atom(xcb_connection_t* connection, const char* name);
// The first `count` 32-bit values of a window's property of the type, asked of the X server (a
// round trip); nothing where the window has fewer, or the property is of another type.
std::optional<std::vector<std::uint32_t>> x11Values(xcb_connection_t* connection,
                                                    std::uint32_t window, std::uint32_t property,
                                                    std::uint32_t type, std::uint32_t count);
// Whether a property's reply is a list of atoms that holds the atom.
bool atomListHolds(const xcb_get_property_reply_t* reply, std::uint32_t wanted);

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

}  // namespace qtbackend
