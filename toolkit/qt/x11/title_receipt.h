// On X11, whether the X server has taken every title sent so far: it keeps toolkit.h's Window
// promise that a slow window system never blocks the program nor ends it, at most one title per
// window on its way. xcb blocks in write when the server stops reading and the socket fills.
#pragma once

namespace qtbackend {

class X11TitleReceipt {
public:
    // Whether the program runs on X11.
    static bool available();
    // The receipt is the connection itself, which holds what the server has not read yet (the
    // server reads a request once it has handled those before it), so no reply wakes the program.
    // With at most one title in the socket, the flush never waits for a server that stopped
    // reading.
    void request();
    bool taken();

private:
    bool awaiting_ = false;  // what was sent may still be in the connection
};

}  // namespace qtbackend
