// Whether the window system has taken everything the program sent it so far. A compositor or X
// server that stops reading for a while (a slow frame, a GPU reset, a debugger, a busy machine)
// leaves what the program sends in the connection's buffers; a program that goes on sending
// fills them, and then Wayland's client library drops the connection and xcb blocks in write.
// Asking for a receipt after each title, and sending the next only once it came, keeps at most
// one title in those buffers. How each window system gives the receipt is in wayland/ and x11/;
// other platforms (offscreen) take everything at once.
#pragma once

#include "toolkit/qt/wayland/title_receipt.h"
#include "toolkit/qt/x11/title_receipt.h"

namespace qtbackend {

class WindowSystemReceipt {
public:
    // Asks the window system to say when it has taken what was sent before.
    void request();
    // Whether the answer to the last request has come; true when none is outstanding. Never
    // waits.
    bool taken() { return wayland_.taken() && x11_.taken(); }

private:
    WaylandTitleReceipt wayland_;
    X11TitleReceipt x11_;
};

}  // namespace qtbackend
