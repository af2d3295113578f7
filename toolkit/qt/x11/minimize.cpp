#include "toolkit/qt/x11/minimize.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "toolkit/qt/x11/connection.h"

namespace qtbackend {

namespace {

using MotifHints = std::array<std::uint32_t, 5>;
constexpr std::uint32_t kFunctionsGiven = 1, kMinimizeFunction = 8;
constexpr std::uint32_t kIconicState = 3;
// How long the function stays allowed for a window manager that does not say it has minimized
// the window (by unmapping it or through WM_STATE) or that refuses.
constexpr int kAllowedAtMostMs = 5000;
// The name by which the window's MinimizeAllowed is found while the function is allowed.
const QString kAllowedName = QStringLiteral("minimize allowed");

// Whether the window manager keeps the window minimized, as its WM_STATE says now; nothing where
// it says nothing (no window manager).
std::optional<bool> iconic(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_atom_t state = x11Atom(connection, "WM_STATE");
    const auto value = x11Values(connection, window, state, state, 1);
    if (!value) {
        return std::nullopt;
    }
    return value->front() == kIconicState;
}

void writeHints(xcb_connection_t* connection, xcb_window_t window, const MotifHints& hints) {
    const xcb_atom_t property = x11Atom(connection, "_MOTIF_WM_HINTS");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, property, 32,
                        hints.size(), hints.data());
    xcb_flush(connection);
}

// The minimize function allowed in the window's Motif hints until the window manager has acted on
// the request: it reads the hints when it hears of their change, which on a busy desktop may come
// after the program has sent everything else, so hints put back at once may be all it sees.
class MinimizeAllowed final : public QObject, public QAbstractNativeEventFilter {
public:
    MinimizeAllowed(QWidget* window, xcb_window_t id, const MotifHints& hints)
        : QObject(window), id_(id), hints_(hints), state_(x11Atom(x11Connection(), "WM_STATE")) {
        setObjectName(kAllowedName);
        MotifHints allowing = hints;
        if (allowing[0] & kFunctionsGiven) {
            allowing[1] |= kMinimizeFunction;
        }
        writeHints(x11Connection(), id_, allowing);
        QCoreApplication::instance()->installNativeEventFilter(this);
        QTimer::singleShot(kAllowedAtMostMs, this, [this] { putBack(); });
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type == "xcb_generic_event_t" &&
            minimized(static_cast<xcb_generic_event_t*>(message))) {
            putBack();
        }
        return false;
    }

private:
    // The window manager has minimized the window: unmapped it, or written its WM_STATE. Notices
    // the program sends itself (see quiet_window.h) tell nothing of the window manager.
    bool minimized(const xcb_generic_event_t* event) const {
        if (event->response_type & 0x80) {
            return false;
        }
        switch (event->response_type & 0x7F) {
            case XCB_UNMAP_NOTIFY:
                return reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window == id_;
            case XCB_PROPERTY_NOTIFY: {
                const auto* notice = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                return notice->window == id_ && notice->atom == state_;
            }
            default:
                return false;
        }
    }

    void putBack() {
        if (done_) {
            return;
        }
        done_ = true;
        setObjectName(QString());
        QCoreApplication::instance()->removeNativeEventFilter(this);
        if (xcb_connection_t* connection = x11Connection()) {
            writeHints(connection, id_, hints_);
        }
        deleteLater();
    }

    xcb_window_t id_;
    MotifHints hints_;  // as Qt wrote them
    xcb_atom_t state_;
    bool done_ = false;
};

// The window's Motif hints as Qt wrote them; nothing where it wrote none.
std::optional<MotifHints> motifHints(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_atom_t property = x11Atom(connection, "_MOTIF_WM_HINTS");
    const auto values = x11Values(connection, window, property, property, MotifHints().size());
    if (!values) {
        return std::nullopt;
    }
    MotifHints hints{};
    std::copy(values->begin(), values->end(), hints.begin());
    return hints;
}

}  // namespace

void minimizeWithoutButton(QWidget* window) {
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        window->showMinimized();
        return;
    }
    const auto id = static_cast<xcb_window_t>(window->winId());
    // Qt's account of the state may lag behind the window manager's (see quiet_window.h), and Qt
    // asks for nothing where it believes the window minimized already; the window manager's
    // account decides.
    if (const std::optional<bool> minimized = iconic(connection, id)) {
        if (*minimized) {
            window->setWindowState(window->windowState() | Qt::WindowMinimized);
            return;
        }
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    }
    // A request made while the function is still allowed for an earlier one needs no more.
    if (!window->findChild<QObject*>(kAllowedName, Qt::FindDirectChildrenOnly)) {
        if (const std::optional<MotifHints> hints = motifHints(connection, id)) {
            new MinimizeAllowed(window, id, *hints);
        }
    }
    window->showMinimized();
}

bool minimizedNow(QWidget* window) {
    xcb_connection_t* connection = x11Connection();
    const auto id = static_cast<xcb_window_t>(window->internalWinId());  // none before it opens
    const std::optional<bool> minimized = connection && id ? iconic(connection, id) : std::nullopt;
    return minimized.value_or(window->isMinimized());
}

}  // namespace qtbackend
