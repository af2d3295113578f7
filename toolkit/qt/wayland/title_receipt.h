// On Wayland, whether the compositor has taken every title sent so far: it keeps toolkit.h's
// Window promise that a slow window system never blocks the program nor ends it, at most one
// title per window on its way. Wayland's client library drops the connection when the compositor
// stops reading and its buffers fill.
#pragma once

struct wl_callback;

namespace qtbackend {

class WaylandTitleReceipt {
public:
    WaylandTitleReceipt() = default;
    ~WaylandTitleReceipt();
    WaylandTitleReceipt(const WaylandTitleReceipt&) = delete;
    WaylandTitleReceipt& operator=(const WaylandTitleReceipt&) = delete;

    // Whether the program runs on Wayland.
    static bool available();
    // Asks for a sync, whose done event comes once the compositor has read and handled every
    // request before it.
    void request();
    bool taken() const { return callback_ == nullptr; }

private:
    wl_callback* callback_ = nullptr;  // the sync not yet done
};

}  // namespace qtbackend
