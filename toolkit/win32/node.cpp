/*
 * Ties each HWND to its Node through the window's user data and routes messages by it.
 * Notifications and colour requests go first to the node of the control named in lParam; what is
 * not answered there goes to the receiving window's own node, then to DefWindowProcW.
 */
#include "toolkit/win32/node.h"

namespace win32backend {

bool programEnded = false;

void attach(HWND window, Node* node) {
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(node));
}

Node* nodeOf(HWND window) {
    // Null covers menu commands and a window's own scroll bars, whose lParam is 0.
    return window ? reinterpret_cast<Node*>(GetWindowLongPtrW(window, GWLP_USERDATA)) : nullptr;
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Controls notify their parent, which may be a frame or picture; the control's own node
    // answers, wherever it sits.
    const auto child = reinterpret_cast<HWND>(lParam);
    switch (message) {
        case WM_COMMAND:
            if (Node* node = nodeOf(child)) {
                node->command(HIWORD(wParam));
                return 0;
            }
            break;
        case WM_HSCROLL:
            if (Node* node = nodeOf(child)) {
                node->scroll(wParam);
                return 0;
            }
            break;
        case WM_CTLCOLORSTATIC:
            if (Node* node = nodeOf(child)) {
                if (HBRUSH brush = node->colours(reinterpret_cast<HDC>(wParam))) {
                    return reinterpret_cast<LRESULT>(brush);
                }
            }
            break;
        default:
            break;
    }
    // Messages sent while CreateWindowExW is still running come before attach, so they find no
    // node and get the default handling.
    if (Node* node = nodeOf(window)) {
        LRESULT result = 0;
        if (node->message(message, wParam, lParam, result)) {
            return result;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace win32backend
