#include "toolkit/qt/x11/title_receipt.h"

#include <linux/sockios.h>  // SIOCOUTQ
#include <sys/ioctl.h>
#include <xcb/xcb.h>

#include "toolkit/qt/x11/connection.h"

namespace qtbackend {

bool X11TitleReceipt::available() {
    return x11Connection() != nullptr;
}

void X11TitleReceipt::request() {
    xcb_flush(x11Connection());
    awaiting_ = true;
}

bool X11TitleReceipt::taken() {
    if (awaiting_) {
        // What the server has not read yet (on a local connection; on a network one, what the
        // far end has not acknowledged); a connection that has ended holds nothing.
        xcb_connection_t* connection = x11Connection();
        int unread = 0;
        if (!connection || xcb_connection_has_error(connection) ||
            ioctl(xcb_get_file_descriptor(connection), SIOCOUTQ, &unread) != 0 || unread == 0) {
            awaiting_ = false;
        }
    }
    return !awaiting_;
}

}  // namespace qtbackend
