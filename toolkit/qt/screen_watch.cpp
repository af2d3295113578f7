#include "toolkit/qt/screen_watch.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "toolkit/qt/qt_window.h"
#include "toolkit/qt/x11/monitors.h"

namespace qtbackend {

namespace {

// Qt's logical pixels keep a screen's corner and divide its size by the scale factor.
toolkit::Rect logical(const toolkit::Rect& native, double factor) {
    return {native.left, native.top, static_cast<int>(std::lround(native.width / factor)),
            static_cast<int>(std::lround(native.height / factor))};
}

toolkit::Screens readScreens() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (std::optional<toolkit::Screens> monitors = x11Monitors()) {
        const double factor = primary ? primary->devicePixelRatio() : 1.0;
        for (toolkit::Rect& monitor : *monitors) {
            monitor = logical(monitor, factor);
        }
        return *monitors;
    }
    toolkit::Screens screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        const toolkit::Rect rect{g.x(), g.y(), g.width(), g.height()};
        if (screen == primary) {
            screens.insert(screens.begin(), rect);
        } else {
            screens.push_back(rect);
        }
    }
    if (screens.empty()) {
        screens.push_back({0, 0, 1024, 768});
    }
    return screens;
}

}  // namespace

ScreenWatch::ScreenWatch() {
    auto* application = qGuiApp;
    QObject::connect(application, &QGuiApplication::screenAdded, &context_, [this](QScreen* s) {
        watchScreen(s);
        changed();
    });
    QObject::connect(application, &QGuiApplication::screenRemoved, &context_,
                     [this] { changed(); });
    QObject::connect(application, &QGuiApplication::primaryScreenChanged, &context_,
                     [this] { changed(); });
    for (QScreen* screen : QGuiApplication::screens()) {
        watchScreen(screen);
    }
    x11Watch_ = watchX11Monitors([this] { changed(); });
}

ScreenWatch::~ScreenWatch() = default;

void ScreenWatch::watchScreen(QScreen* screen) {
    QObject::connect(screen, &QScreen::geometryChanged, &context_, [this] { changed(); });
}

const toolkit::Screens& ScreenWatch::screens() const {
    if (!screens_) {
        screens_ = readScreens();
    }
    return *screens_;
}

void ScreenWatch::add(QtWindow* window) {
    windows_.push_back(window);
}

void ScreenWatch::remove(QtWindow* window) {
    std::erase(windows_, window);
}

// The window system tells of one change in several pieces (a screen removed, another made
// primary, one added); the windows hear of them together, once the event loop is through them.
// Each notes its place at the first piece, as the window manager's moves for the change come
// after it.
void ScreenWatch::changed() {
    screens_.reset();
    if (telling_) {
        return;
    }
    telling_ = true;
    for (QtWindow* window : windows_) {
        window->screensChanging();
    }
    QTimer::singleShot(0, &context_, [this] {
        telling_ = false;
        const std::vector<QtWindow*> windows = windows_;
        for (QtWindow* window : windows) {
            window->screensChanged();
        }
    });
}

}  // namespace qtbackend
