/*
 * Reads the monitor list straight from the X server and reports when it may have changed. Both
 * entry points first pass the same cached RandR check, and without a usable RandR one returns
 * nothing and the other a null watch. The watch hands over no monitor data: its callback only says
 * that something happened, and a caller wanting the new layout asks for the list again.
 */
#include "toolkit/qt/x11/monitors.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <QCoreApplication>
#include <memory>
#include <utility>

#include "toolkit/qt/x11/connection.h"

namespace qtbackend {

namespace {

// The first event number of RandR on this connection, or nothing without RandR 1.5. The server
// is asked once.
std::optional<int> randrEvents(xcb_connection_t* connection) {
    // The static keeps the answer of the first call, a refusal included, so a later call with
    // another connection would get the same number.
    static const std::optional<int> firstEvent = [connection]() -> std::optional<int> {
        // xcb owns this extension record and keeps it cached, so unlike the version reply below it
        // must not be freed.
        const xcb_query_extension_reply_t* randr =
            xcb_get_extension_data(connection, &xcb_randr_id);
        if (!randr || !randr->present) {
            return std::nullopt;
        }
        const ReplyPtr<xcb_randr_query_version_reply_t> version(xcb_randr_query_version_reply(
            connection, xcb_randr_query_version(connection, 1, 5), nullptr));
        // 1.4 is turned down; 1.5, 1.6 and 2.0 pass.
        if (!version || (version->major_version == 1 && version->minor_version < 5)) {
            return std::nullopt;
        }
        return randr->first_event;
    }();
    return firstEvent;
}

class RandrWatch final : public QAbstractNativeEventFilter {
public:
    RandrWatch(int firstEvent, xcb_window_t root, std::function<void()> changed)
        : firstEvent_(firstEvent), root_(root), changed_(std::move(changed)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") {
            return false;
        }
        const auto* generic = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks events sent by a client through SendEvent; masking it off makes them
        // count like the server's own.
        const int event = generic->response_type & 0x7F;
        // The server assigns extension event numbers at run time: with a first event of 89, the
        // screen change is 89 and the general notice 90.
        if (event == firstEvent_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
            event == firstEvent_ + XCB_RANDR_NOTIFY || isRootConfigure(generic, event)) {
            // Runs before Qt has handled this event, and once per matching event, so one change of
            // layout may call it several times.
            changed_();
        }
        return false;  // Qt keeps its own account
    }

private:
    // A monitor set or deleted is told only by a ConfigureNotify of the root window, and Qt passes
    // such a change on only where its own account of the screens differs, which it may not when
    // it reads them after the whole change.
    bool isRootConfigure(const xcb_generic_event_t* generic, int event) const {
        if (event != XCB_CONFIGURE_NOTIFY) {
            return false;
        }
        const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(generic);
        // Notices about the root's children carry the root in `event` but the child in `window`;
        // testing both keeps ordinary window moves out.
        return configure->event == root_ && configure->window == root_;
    }

    int firstEvent_;
    xcb_window_t root_;
    std::function<void()> changed_;
};

}  // namespace

std::optional<toolkit::Screens> x11Monitors() {
    xcb_connection_t* connection = x11Connection();
    if (!connection || !randrEvents(connection)) {
        return std::nullopt;
    }
    const xcb_window_t root = x11Root(connection);
    // The final 1 asks for active monitors only.
    const ReplyPtr<xcb_randr_get_monitors_reply_t> reply(xcb_randr_get_monitors_reply(
        connection, xcb_randr_get_monitors(connection, root, 1), nullptr));
    if (!reply) {
        return std::nullopt;
    }
    toolkit::Screens monitors;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
         xcb_randr_monitor_info_next(&it)) {
        const toolkit::Rect rect{it.data->x, it.data->y, it.data->width, it.data->height};
        if (it.data->primary) {
            // With A, B and C listed and C primary, the result is C, A, B; the others keep the
            // server's order.
            monitors.insert(monitors.begin(), rect);
        } else {
            monitors.push_back(rect);
        }
    }
    if (monitors.empty()) {
        return std::nullopt;
    }
    return monitors;
}

std::unique_ptr<QAbstractNativeEventFilter> watchX11Monitors(std::function<void()> changed) {
    xcb_connection_t* connection = x11Connection();
    const std::optional<int> firstEvent = connection ? randrEvents(connection) : std::nullopt;
    if (!firstEvent) {
        return nullptr;
    }
    // Destroying the filter also removes it from the application, so dropping the returned pointer
    // ends the calls.
    return std::make_unique<RandrWatch>(*firstEvent, x11Root(connection), std::move(changed));
}

}  // namespace qtbackend
