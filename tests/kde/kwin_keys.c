/* Keys to the window that has the keyboard in a kwin session, through kwin's fake-input protocol
 * (kwin offers other clients no virtual keyboard).
 *
 *     kwin_keys KEY|-s MILLISECONDS...
 *
 * A KEY is a key name (Tab, Home, Return, Escape, or a letter) or alt and a key (alt+z);
 * -s waits. kwin lets a client use fake input only when its permission checks are off
 * (KWIN_WAYLAND_NO_PERMISSION_CHECKS=1) or the client's desktop file asks for the interface. */
#define _POSIX_C_SOURCE 200809L /* nanosleep */

#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

#include "fake-input-client-protocol.h"

enum { KEYBOARD_SINCE = 4, RELEASED = 0, PRESSED = 1 };

static struct org_kde_kwin_fake_input* fake_input;
static uint32_t fake_input_version;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0) {
        fake_input_version = version < KEYBOARD_SINCE ? version : KEYBOARD_SINCE;
        fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface,
                                      fake_input_version);
    }
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

static const struct {
    const char* name;
    uint32_t code;
} named_keys[] = {
    {"Tab", KEY_TAB},    {"Home", KEY_HOME},   {"Return", KEY_ENTER},
    {"Escape", KEY_ESC}, {"alt", KEY_LEFTALT},
};

/* Evdev codes of the letters in the US layout's order, a to z. */
static const uint32_t letter_keys[] = {
    KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
    KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z,
};

/* The key's evdev code, or 0 for a name it does not know. */
static uint32_t key_code(const char* name, size_t length) {
    for (size_t i = 0; i < sizeof named_keys / sizeof named_keys[0]; ++i) {
        if (strlen(named_keys[i].name) == length &&
            strncmp(named_keys[i].name, name, length) == 0) {
            return named_keys[i].code;
        }
    }
    if (length == 1 && name[0] >= 'a' && name[0] <= 'z') {
        return letter_keys[name[0] - 'a'];
    }
    return 0;
}

static void wait_ms(long ms) {
    struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, NULL);
}

/* Presses the keys of "alt+z" in turn and releases them the other way round; each reaches kwin
 * before the next. False for a key it does not know, or when kwin dropped the connection. */
static int press(struct wl_display* display, const char* combination) {
    uint32_t codes[4];
    size_t count = 0;
    for (const char* part = combination;; ++part) {
        const char* end = strchr(part, '+');
        size_t length = end ? (size_t)(end - part) : strlen(part);
        uint32_t code = key_code(part, length);
        if (code == 0 || count == sizeof codes / sizeof codes[0]) {
            fprintf(stderr, "kwin_keys: unknown key '%s'\n", combination);
            return 0;
        }
        codes[count++] = code;
        if (!end) {
            break;
        }
        part = end;
    }
    for (size_t i = 0; i < 2 * count; ++i) {
        int pressing = i < count;
        uint32_t code = pressing ? codes[i] : codes[2 * count - 1 - i];
        org_kde_kwin_fake_input_keyboard_key(fake_input, code, pressing ? PRESSED : RELEASED);
        if (wl_display_roundtrip(display) < 0) {
            fprintf(stderr, "kwin_keys: kwin dropped the connection\n");
            return 0;
        }
        wait_ms(20);
    }
    return 1;
}

int main(int argc, char** argv) {
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "kwin_keys: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!fake_input) {
        fprintf(stderr, "kwin_keys: the compositor offers this client no %s\n",
                org_kde_kwin_fake_input_interface.name);
        return 1;
    }
    if (fake_input_version < KEYBOARD_SINCE) {
        fprintf(stderr, "kwin_keys: %s version %u has no keyboard\n",
                org_kde_kwin_fake_input_interface.name, fake_input_version);
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake_input, "perimo tests",
                                         "keys to the program under test");
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "-s") == 0 && i + 1 < argc) {
            wait_ms(atol(argv[++i]));
        } else if (!press(display, argv[i])) {
            return 1;
        } else {
            wait_ms(100);
        }
    }
    org_kde_kwin_fake_input_destroy(fake_input);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
