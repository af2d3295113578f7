# A private KDE Plasma compositor session (kwin_wayland, headless, with XWayland), and the means
# to drive the program in it: keys through xdotool to X11 clients, windows read with xprop and
# xwininfo; keys to Wayland clients through kwin's fake input, their titles read from what they
# send. Sourced; everything started here ends when the sourcing script exits.
#
# kwin, like every compositor, runs as an unprivileged user when the tests run as root (see
# session_user.sh). Debian's kwin_wayland carries a file capability that some machines refuse to
# execute, so the session runs a copy of it, which carries none.
bound=20  # seconds to wait for any one step; generous, so only a real fault trips it
screen_w=1600
screen_h=900
test_user=perimo-wayland
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/measuring.sh"

export LC_ALL=C.UTF-8
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/session.sh"
x11_display= kwin_pid=  # known once kwin runs

fail() {
    echo "${0##*/}: FAILED: $*" >&2
    show_logs 20
    exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../support/session_user.sh"

as_user() {
    env -i PATH=/usr/bin:/bin HOME="$scratch" XDG_RUNTIME_DIR="$scratch/run" LC_ALL=C.UTF-8 \
        DISPLAY="$x11_display" "${as_user_prefix[@]}" "$@"
}

# Starts kwin with window decorations as given: "breeze" (Plasma's usual title bars) or "none"
# (a window rule that takes every window's title bar and border away). Ends a kwin started before.
start_kwin() {
    local tool
    for tool in kwin_wayland Xwayland dbus-run-session xdotool xprop xwininfo setpriv; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
    if [ -n "$kwin_pid" ]; then
        kill "$kwin_pid" 2>/dev/null || true
        wait "$kwin_session" 2>/dev/null || true
    fi
    [ -n "${kwin:-}" ] || hand_over kwin "$(command -v kwin_wayland)"
    mkdir -p "$scratch/run" "$scratch/.config"
    chmod 700 "$scratch/run"
    rm -f "$scratch/.config/kwinrulesrc" "$scratch/session-env"
    if [ "$1" = none ]; then
        cat >"$scratch/.config/kwinrulesrc" <<'RULES'
[General]
count=1
rules=1

[1]
Description=no title bars
noborder=true
noborderrule=2
wmclassmatch=0
RULES
    fi
    # The first program kwin starts says which X display it got.
    cat >"$scratch/session-start" <<START
#!/bin/sh
env >"$scratch/session-env.new"
mv "$scratch/session-env.new" "$scratch/session-env"
START
    chmod 755 "$scratch/session-start"
    [ ${#as_user_prefix[@]} -eq 0 ] || chown -R "$test_user:" "$scratch/run" "$scratch/.config"
    # Without its permission checks kwin lets the test's key client use fake input.
    env -i PATH=/usr/bin:/bin HOME="$scratch" XDG_RUNTIME_DIR="$scratch/run" LC_ALL=C.UTF-8 \
        KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
        "${as_user_prefix[@]}" dbus-run-session -- "$kwin" --virtual --xwayland \
        --width "$screen_w" --height "$screen_h" --socket perimo-kwin "$scratch/session-start" \
        >"$scratch/kwin.log" 2>&1 &
    kwin_session=$!
    pids+=("$kwin_session")
    wait_until "kwin start" test -s "$scratch/session-env"
    x11_display=$(sed -n 's/^DISPLAY=//p' "$scratch/session-env")
    kwin_pid=$(pgrep -P "$kwin_session" -f kwin_wayland) || fail "no kwin under its D-Bus session"
    # Ending its D-Bus session does not end kwin, nor the bus.
    pids+=("$kwin_pid" $(pgrep -x dbus-daemon -P "$kwin_session"))
    [ -n "$x11_display" ] || fail "kwin started without XWayland"
}

# --- the program's windows --------------------------------------------------------------------
start_perimo() {
    (exec env -i PATH=/usr/bin:/bin HOME="$scratch" XDG_RUNTIME_DIR="$scratch/run" \
        LC_ALL=C.UTF-8 DISPLAY="$x11_display" WAYLAND_DISPLAY=perimo-kwin \
        LSAN_OPTIONS=detect_leaks=0 "${as_user_prefix[@]}" "$perimo" >"$scratch/perimo.log" 2>&1) &
    app=$!
    pids+=("$app")
    wait_until "main window appearing titled ペリモ" window_titled "ペリモ"
    main=$(window_titled "ペリモ")
}
alive() { kill -0 "$app" 2>/dev/null && ! ps -o stat= -p "$app" | grep -q Z; }
stop_perimo() {
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
}

# The program's visible window titled exactly so.
window_titled() {
    local id
    for id in $(as_user xdotool search --onlyvisible --pid "$app" --name . 2>/dev/null); do
        [ "$(title_of "$id")" = "$1" ] && echo "$id" && return 0
    done
    return 1
}
title_of() { as_user xprop -id "$1" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }
# left right top bottom of the frame kwin states; none when it drew none.
frame_of() {
    local extents
    extents=$(as_user xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
    IFS=, read -r fl fr ft fb <<<"${extents:-0,0,0,0}"
}
# Client x y width height.
client_of() {
    local info
    info=$(as_user xwininfo -id "$1")
    cx=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    cy=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    cw=$(sed -n 's/^ *Width: *//p' <<<"$info")
    ch=$(sed -n 's/^ *Height: *//p' <<<"$info")
}
states_of() { as_user xprop -id "$1" _NET_WM_STATE; }

# Keys to the main window, activated as a pager would.
keys() { as_user xdotool windowactivate --sync "$main" key --clearmodifiers --delay 100 "$@"; }

# --- natively on kwin's Wayland display -------------------------------------------------------
# Builds the client of kwin's fake-input protocol that gives Wayland clients their keys.
build_keys_tool() {
    local protocol=/usr/share/plasma-wayland-protocols/fake-input.xml tool
    for tool in wayland-scanner cc pkg-config; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
    [ -r "$protocol" ] || skip "$protocol is missing (plasma-wayland-protocols)"
    mkdir -p "$scratch/keys"
    wayland-scanner client-header "$protocol" "$scratch/keys/fake-input-client-protocol.h"
    wayland-scanner private-code "$protocol" "$scratch/keys/fake-input-protocol.c"
    # shellcheck disable=SC2046  # pkg-config's flags are words
    cc -std=c11 -Wall -Wextra -Werror -O1 -I"$scratch/keys" -o "$scratch/keys/kwin_keys" \
        "$(dirname "${BASH_SOURCE[0]}")/kwin_keys.c" "$scratch/keys/fake-input-protocol.c" \
        $(pkg-config --cflags --libs wayland-client) || fail "cannot build the fake-input key client"
    chmod -R a+rX "$scratch/keys"
    keys_tool=$scratch/keys/kwin_keys
}
# Keys to the Wayland client that has the keyboard (see kwin_keys.c).
native_keys() {
    env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$scratch/run" WAYLAND_DISPLAY=perimo-kwin \
        "${as_user_prefix[@]}" "$keys_tool" "$@"
}
# Starts the program on kwin's Wayland display alone, with the given arguments; every request it
# sends is logged, its titles among them.
start_perimo_natively() {
    (exec env -i PATH=/usr/bin:/bin HOME="$scratch" XDG_RUNTIME_DIR="$scratch/run" \
        LC_ALL=C.UTF-8 WAYLAND_DISPLAY=perimo-kwin QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client \
        LSAN_OPTIONS=detect_leaks=0 "${as_user_prefix[@]}" "$perimo" "$@" \
        >"$scratch/perimo.log" 2>&1) &
    app=$!
    pids+=("$app")
    wait_until "main window titled ペリモ" sent_title_was "ペリモ"
}
# The last title the program sent for any of its windows.
sent_title() {
    grep -a 'xdg_toplevel@[0-9]*\.set_title("' "$scratch/perimo.log" | tail -n1 |
        sed 's/.*set_title("\(.*\)")$/\1/'
}
sent_title_was() { grep -aq "xdg_toplevel@[0-9]*\.set_title(\"$1\")" "$scratch/perimo.log"; }
