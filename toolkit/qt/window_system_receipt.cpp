#include "toolkit/qt/window_system_receipt.h"

namespace qtbackend {

void WindowSystemReceipt::request() {
    if (!taken()) {
        return;  // the outstanding answer covers this too
    }
    if (WaylandTitleReceipt::available()) {
        wayland_.request();
    } else if (X11TitleReceipt::available()) {
        x11_.request();
    }
}

}  // namespace qtbackend
