/* The least an X11 client can do to show a moving title: a window whose _NET_WM_NAME (UTF-8, as
 * EWMH asks) and WM_NAME (STRING or COMPOUND_TEXT through Xlib, as ICCCM asks) are set at a
 * steady rate, with no toolkit, no reading of events and no wait for the server. The titles are
 * LENGTH characters of a UTF-8 text, moved on by STEP characters each time. And a counter of the
 * _NET_WM_NAME changes another client's window makes, which reads no property.
 *
 *   least_x11_titles run TEXT RATE LENGTH STEP SECONDS WIDTH HEIGHT   prints the window, then runs
 *   least_x11_titles count WINDOW SECONDS                              prints the changes counted
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <locale.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include "least_titles.h"

static int count_changes(Display *display, Window window, double seconds) {
    Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    XSelectInput(display, window, PropertyChangeMask);
    XFlush(display);
    int changes = 0;
    const double end = now() + seconds;
    struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    for (double left; (left = end - now()) > 0;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            changes += event.type == PropertyNotify && event.xproperty.atom == name;
        }
        poll(&fd, 1, (int)(left * 1000) + 1);
    }
    printf("%d\n", changes);
    return 0;
}

static int run(Display *display, char **arg) {
    struct titles titles;
    if (!read_titles(arg[0], atol(arg[2]), atol(arg[3]), &titles)) return 1;
    const double rate = atof(arg[1]), seconds = atof(arg[4]);

    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, atoi(arg[5]),
                                        atoi(arg[6]), 0, 0, WhitePixel(display, 0));
    Atom net_name = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XMapWindow(display, window);
    XSync(display, False);
    printf("0x%lx\n", window);
    fflush(stdout);

    const double first = now();
    for (long n = 0; n / rate < seconds; ++n) {
        const double at = first + n / rate;
        struct timespec wait = {(time_t)0, 0};
        const double left = at - now();
        if (left > 0) {
            wait.tv_sec = (time_t)left;
            wait.tv_nsec = (long)((left - wait.tv_sec) * 1e9);
            nanosleep(&wait, NULL);
        }
        char title[4096];
        const size_t bytes = next_title(&titles, title, sizeof title);
        XChangeProperty(display, window, net_name, utf8, 8, PropModeReplace,
                        (unsigned char *)title, (int)bytes);
        char *list[] = {title};
        XTextProperty property;
        if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &property) >= 0) {
            XSetWMName(display, window, &property);
            XFree(property.value);
        }
        XFlush(display);
    }
    XCloseDisplay(display);
    return 0;
}

int main(int argc, char **argv) {
    setlocale(LC_ALL, "");
    Display *display = XOpenDisplay(NULL);
    if (!display) return fputs("no X display\n", stderr), 1;
    if (argc == 9 && strcmp(argv[1], "run") == 0) return run(display, argv + 2);
    if (argc == 4 && strcmp(argv[1], "count") == 0)
        return count_changes(display, strtoul(argv[2], NULL, 0), atof(argv[3]));
    fputs("usage: least_x11_titles run TEXT RATE LENGTH STEP SECONDS WIDTH HEIGHT\n"
          "       least_x11_titles count WINDOW SECONDS\n", stderr);
    return 2;
}
