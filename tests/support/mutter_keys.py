#!/usr/bin/python3
"""Keys to the window that has the keyboard in a mutter session, through mutter's remote-desktop
interface on the session bus (mutter offers Wayland clients no virtual keyboard).

    mutter_keys.py KEY|-t TEXT|-s MILLISECONDS...

A KEY is a key name (Tab, Home, Return, Escape) or a modifier and a key (alt+s); -t types text
(printable ASCII); -s waits. All go through one virtual keyboard, which the window with the
keyboard sees appear first."""
import sys
import time

import dbus

NAMED = {"Tab": 0xFF09, "Home": 0xFF50, "Return": 0xFF0D, "Escape": 0xFF1B, "alt": 0xFFE9}
SHIFT = 0xFFE1
# mutter finds the key of a keysym but does not press Shift for it: shifted characters are typed
# as Shift and the key's own character (US layout).
SHIFTED = {"_": "-", "~": "`", ":": ";", "+": "="}


def keysym(name):
    return NAMED[name] if name in NAMED else ord(name)


def main(args):
    bus = dbus.SessionBus()
    service = "org.gnome.Mutter.RemoteDesktop"
    desktop = bus.get_object(service, "/org/gnome/Mutter/RemoteDesktop")
    path = desktop.CreateSession(dbus_interface=service)
    session = dbus.Interface(bus.get_object(service, path), service + ".Session")
    session.Start()

    def press(*syms):
        for sym in syms:
            session.NotifyKeyboardKeysym(dbus.UInt32(sym), True)
            time.sleep(0.02)
        for sym in reversed(syms):
            session.NotifyKeyboardKeysym(dbus.UInt32(sym), False)
            time.sleep(0.02)

    # mutter makes the virtual keyboard on its first key, and a key or two that come while the
    # client takes in the new keyboard's keymap are lost: a Shift goes first.
    press(SHIFT)
    time.sleep(1)
    i = 0
    while i < len(args):
        if args[i] == "-t":
            for char in args[i + 1]:
                if char.isupper() or char in SHIFTED:
                    press(SHIFT, ord(SHIFTED.get(char, char.lower())))
                else:
                    press(ord(char))
            i += 2
        elif args[i] == "-s":
            time.sleep(int(args[i + 1]) / 1000)
            i += 2
        else:
            press(*(keysym(part) for part in args[i].split("+")))
            i += 1
        time.sleep(0.1)
    time.sleep(0.3)
    session.Stop()


if __name__ == "__main__":
    main(sys.argv[1:])
