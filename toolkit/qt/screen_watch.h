// The screens as the layer sees them, in Qt's logical pixels, and word to the program's open
// windows each time they change, so that each keeps to them (see toolkit/screens.h).
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QScreen>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/screens.h"

namespace qtbackend {

class QtWindow;

class ScreenWatch {
public:
    ScreenWatch();
    ~ScreenWatch();

    // Every screen, the primary first; a screen of 1024 x 768 stands in while there is none.
    const toolkit::Screens& screens() const;

    // The window hears of each change until it is taken off; the watch must outlive it.
    void add(QtWindow* window);
    void remove(QtWindow* window);

private:
    void watchScreen(QScreen* screen);
    void changed();

    QObject context_;  // the connections to Qt's word of screens
    std::unique_ptr<QAbstractNativeEventFilter> x11Watch_;
    mutable std::optional<toolkit::Screens> screens_;  // read anew after each change
    std::vector<QtWindow*> windows_;
    bool telling_ = false;  // word to the windows is on its way
};

}  // namespace qtbackend
