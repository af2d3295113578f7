// Whether the window system has taken everything the program sent it so far. A compositor or X
// server that stops reading for a while (a slow frame, a GPU reset, a debugger, a busy machine)
// leaves what the program sends in the connection's buffers; a program that goes on sending
// fills them, and then Wayland's client library drops the connection and xcb blocks in write.
// Asking for a receipt after each title, and sending the next only once it came, keeps at most
// one title in those buffers.
#pragma once

struct wl_callback;

namespace qtbackend {

class WindowSystemReceipt {
public:
    WindowSystemReceipt() = default;
    ~WindowSystemReceipt();
    WindowSystemReceipt(const WindowSystemReceipt&) = delete;
    WindowSystemReceipt& operator=(const WindowSystemReceipt&) = delete;

    // Asks the window system to say when it has taken what was sent before: on Wayland a sync
    // whose done event comes once the compositor has read and handled every request before it;
    // on X11 the connection itself, which holds what the server has not read yet (the server
    // reads a request once it has handled those before it), so no reply wakes the program. Other
    // platforms (offscreen) take everything at once.
    void request();
    // Whether the answer to the last request has come; true when none is outstanding. Never
    // waits.
    bool taken();

private:
    wl_callback* callback_ = nullptr;  // Wayland: the sync not yet done
    bool awaitingX11_ = false;         // X11: what was sent may still be in the connection
};

}  // namespace qtbackend
