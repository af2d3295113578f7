// Times a program's start as a person sees it: from starting it until the window manager lists
// its first window among its clients (the root window's _NET_CLIENT_LIST changes, and the X server
// tells this clock at once). Prints the seconds, and the seconds of CPU time the program's main
// thread had used by then (what a busy machine makes the start wait for, in proportion, and the
// steadier figure there); then ends the program.
//
//   startup_clock PROGRAM [ARGUMENTS...]
//
// Exits 1 when no window comes within a minute or the program ends first, 2 on a usage error.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string_view>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kBound{60};

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* connection, std::string_view name) {
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data()),
            nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::set<xcb_window_t> clients(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t list) {
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, list, XCB_ATOM_WINDOW, 0, 4096),
            nullptr),
        &std::free);
    std::set<xcb_window_t> windows;
    if (reply && reply->format == 32) {
        const auto* first = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
        windows.insert(first, first + xcb_get_property_value_length(reply.get()) / 4);
    }
    return windows;
}

// The CPU time of the program's main thread so far, in seconds (the kernel's scheduler account,
// in nanoseconds); 0 where it cannot be read.
double mainThreadCpu(pid_t program) {
    char path[40];
    std::snprintf(path, sizeof path, "/proc/%d/schedstat", int(program));
    unsigned long long nanoseconds = 0;
    if (std::FILE* file = std::fopen(path, "r")) {
        if (std::fscanf(file, "%llu", &nanoseconds) != 1) {
            nanoseconds = 0;
        }
        std::fclose(file);
    }
    return double(nanoseconds) / 1e9;
}

bool ended(pid_t program) {
    int status = 0;
    return waitpid(program, &status, WNOHANG) == program;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_clock PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "startup_clock: no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t list = atom(connection, "_NET_CLIENT_LIST");
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    // Whatever the window manager listed before the start is not the program's.
    const std::set<xcb_window_t> before = clients(connection, root, list);

    const Clock::time_point start = Clock::now();
    pid_t program = 0;
    if (posix_spawnp(&program, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
        std::perror("startup_clock: cannot start the program");
        return 1;
    }
    pollfd connectionReady{xcb_get_file_descriptor(connection), POLLIN, 0};
    // The window manager may still list a window of an earlier run when this one starts, and the
    // X server may hand this run's window the same id; so each change counts against the last.
    std::set<xcb_window_t> listedBefore = before;
    xcb_window_t window = XCB_WINDOW_NONE;
    while (window == XCB_WINDOW_NONE && Clock::now() - start < kBound && !ended(program)) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (!event) {
            poll(&connectionReady, 1, 100);
            continue;
        }
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
            reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == list) {
            const Clock::time_point stamp = Clock::now();
            const std::set<xcb_window_t> now = clients(connection, root, list);
            for (const xcb_window_t listed : now) {
                if (!listedBefore.count(listed)) {
                    std::printf("%.4f %.4f\n", std::chrono::duration<double>(stamp - start).count(),
                                mainThreadCpu(program));
                    std::fflush(stdout);
                    window = listed;
                    break;
                }
            }
            listedBefore = now;
        }
        std::free(event);
    }
    if (window == XCB_WINDOW_NONE) {
        std::fprintf(stderr, "startup_clock: %s listed no window\n", argv[1]);
    }
    kill(program, SIGTERM);
    waitpid(program, nullptr, 0);
    // The next run starts once the window manager has let go of this one's window.
    const Clock::time_point end = Clock::now();
    while (window != XCB_WINDOW_NONE && clients(connection, root, list).count(window) &&
           Clock::now() - end < kBound) {
        poll(nullptr, 0, 5);
    }
    xcb_disconnect(connection);
    return window != XCB_WINDOW_NONE ? 0 : 1;
}
