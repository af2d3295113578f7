// Minimizing a window whose title bar has no buttons, and telling whether it is, on X11: it keeps
// toolkit.h's Window promise that minimize() minimizes the window as it is now, whoever last
// minimized or restored it and however fast its title moves, and that minimized() is the window
// manager's account.
#pragma once

class QWidget;

namespace qtbackend {

// Minimizes the window. Qt leaves the minimize function out of the Motif hints of a window
// without buttons, and window managers that honour them refuse the request; on X11 the function
// is allowed until the window manager has minimized the window, so no minimize button appears.
// Elsewhere Qt minimizes it.
void minimizeWithoutButton(QWidget* window);
// Whether the window is minimized, as the window manager says now (its WM_STATE), on X11; Qt's
// account elsewhere, and where no window manager says.
bool minimizedNow(QWidget* window);

}  // namespace qtbackend
