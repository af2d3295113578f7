// What each window of this backend hangs on its HWND: its own messages, and the notifications
// and colour requests its parent receives on its behalf.
#pragma once

#include <windows.h>

#include "toolkit/toolkit.h"

namespace win32backend {

class Node {
public:
    virtual ~Node() = default;
    // A message to the node's own window; true when handled, with its result.
    virtual bool message(UINT, WPARAM, LPARAM, LRESULT&) { return false; }
    // A key pressed in this top-level window or in a control of it; true when taken.
    virtual bool keyDown(WPARAM) { return false; }
    // WM_COMMAND or WM_HSCROLL from this node's control, received by its parent.
    virtual void command(WORD) {}
    virtual void scroll(WPARAM) {}
    // WM_CTLCOLORSTATIC for this node's control; null for the system's colours.
    virtual HBRUSH colours(HDC) { return nullptr; }
};

void attach(HWND window, Node* node);
Node* nodeOf(HWND window);

// The window procedure of every window class this backend registers.
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Set once the program ends: no handler runs after that.
extern bool programEnded;

inline void fire(const toolkit::Handler& handler) {
    if (handler && !programEnded) {
        handler();
    }
}

}  // namespace win32backend
