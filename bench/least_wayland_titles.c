/* The least a Wayland client can do to show a moving title: an xdg_shell toplevel with a buffer
 * of one colour whose title is set at a steady rate, answering the compositor's events and
 * otherwise never waiting for it. The titles are LENGTH characters of a UTF-8 text, moved on by
 * STEP characters each time; after SECONDS it ends.
 *
 *   least_wayland_titles TEXT RATE LENGTH STEP SECONDS
 */
#define _GNU_SOURCE
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include "xdg-shell-client-protocol.h"
#include "least_titles.h"

static struct wl_compositor *compositor;
static struct wl_shm *shm;
static struct xdg_wm_base *wm_base;

static void ping(void *data, struct xdg_wm_base *base, uint32_t serial) {
    (void)data;
    xdg_wm_base_pong(base, serial);
}
static const struct xdg_wm_base_listener wm_base_listener = {.ping = ping};

static void global(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
                   uint32_t version) {
    (void)data, (void)version;
    if (strcmp(interface, wl_compositor_interface.name) == 0)
        compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 4);
    else if (strcmp(interface, wl_shm_interface.name) == 0)
        shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
    else if (strcmp(interface, xdg_wm_base_interface.name) == 0) {
        wm_base = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
        xdg_wm_base_add_listener(wm_base, &wm_base_listener, NULL);
    }
}
static void global_remove(void *data, struct wl_registry *registry, uint32_t name) {
    (void)data, (void)registry, (void)name;
}
static const struct wl_registry_listener registry_listener = {global, global_remove};

/* The first configure maps the window: a buffer of one colour, as large as it is asked for. */
static struct wl_surface *surface;
static int mapped;
static void configure(void *data, struct xdg_surface *xdg, uint32_t serial) {
    (void)data;
    xdg_surface_ack_configure(xdg, serial);
    if (mapped) return;
    const int width = 400, height = 200, size = width * height * 4;
    int fd = memfd_create("least", 0);
    if (fd < 0 || ftruncate(fd, size) < 0) exit(1);
    void *pixels = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    memset(pixels, 0xff, size);
    struct wl_shm_pool *pool = wl_shm_create_pool(shm, fd, size);
    struct wl_buffer *buffer =
        wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_commit(surface);
    mapped = 1;
}
static const struct xdg_surface_listener surface_listener = {.configure = configure};

int main(int argc, char **argv) {
    if (argc != 6) return fputs("usage: least_wayland_titles TEXT RATE LENGTH STEP SECONDS\n", stderr), 2;
    struct titles titles;
    if (!read_titles(argv[1], atol(argv[3]), atol(argv[4]), &titles)) return 1;
    const double rate = atof(argv[2]), seconds = atof(argv[5]);

    struct wl_display *display = wl_display_connect(NULL);
    if (!display) return fputs("no Wayland display\n", stderr), 1;
    wl_registry_add_listener(wl_display_get_registry(display), &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!compositor || !shm || !wm_base) return fputs("no xdg_shell\n", stderr), 1;
    surface = wl_compositor_create_surface(compositor);
    struct xdg_surface *xdg = xdg_wm_base_get_xdg_surface(wm_base, surface);
    xdg_surface_add_listener(xdg, &surface_listener, NULL);
    struct xdg_toplevel *toplevel = xdg_surface_get_toplevel(xdg);
    xdg_toplevel_set_app_id(toplevel, "least-wayland-titles");
    xdg_toplevel_set_title(toplevel, "least-wayland-titles");
    wl_surface_commit(surface);
    while (!mapped && wl_display_dispatch(display) >= 0) continue;
    wl_display_roundtrip(display);

    const double first = now();
    struct pollfd fd = {wl_display_get_fd(display), POLLIN, 0};
    for (long n = 0; n / rate < seconds; ++n) {
        /* The compositor's events (pings, configures) are answered while waiting for the next. */
        for (double left; (left = first + n / rate - now()) > 0;) {
            while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
            wl_display_flush(display);
            if (poll(&fd, 1, (int)(left * 1000 + 0.999)) > 0) {
                wl_display_read_events(display);
                wl_display_dispatch_pending(display);
            } else {
                wl_display_cancel_read(display);
            }
        }
        char title[4096];
        next_title(&titles, title, sizeof title);
        xdg_toplevel_set_title(toplevel, title);
        wl_display_flush(display);
    }
    wl_display_disconnect(display);
    return 0;
}
