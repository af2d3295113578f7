// Minimizing a window whose title bar has no buttons, on X11: toolkit.h's Window::minimize().
#pragma once

class QWidget;

namespace qtbackend {

// Minimizes the window. Qt leaves the minimize function out of the Motif hints of a window
// without buttons, and window managers that honour them refuse the request; on X11 the function
// is allowed just for this request, so no minimize button appears. Elsewhere Qt minimizes it.
void minimizeWithoutButton(QWidget* window);

}  // namespace qtbackend
