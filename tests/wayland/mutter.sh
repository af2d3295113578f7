#!/usr/bin/env bash
# The real program on GNOME's compositor (mutter, headless, 1600x900, in a session bus of its
# own). Natively on mutter's Wayland display: 20 s at Max and mutter stopped for 3 s, its titles
# read from what it sends (mutter tells no one its clients' titles). Then with no platform chosen
# on mutter's XWayland: centred, the strip window's frame at the top left across the screen and
# off the taskbar, 20 s at Max alive while mutter's CPU is measured, and a stop.
#
#   mutter.sh PERIMO
set -euo pipefail

here=$(dirname "$(realpath "$0")")
source "$here/../../scripts/lib/desktop.sh"  # the X11 helpers, used on mutter's XWayland
source "$here/../../scripts/lib/measuring.sh"
source "$here/../support/pausing.sh"
test_user=perimo-wayland
source "$here/../support/session_user.sh"
for tool in mutter dbus-run-session Xwayland xdotool xprop xwininfo jq setpriv /usr/bin/python3; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
/usr/bin/python3 -c 'import dbus' 2>/dev/null || skip "python3-dbus is not installed"
hand_over perimo "$1"
hand_over keys_tool "$here/../support/mutter_keys.py"
screen_w=1600
screen_h=900
mkdir "$scratch/text"
long_text "$scratch/text/long.txt"
chmod 755 "$scratch/text"

# --- mutter ------------------------------------------------------------------------------------
# The session's user and environment, and the given assignments, for the command that follows.
as_user_env() {
    exec env -i PATH=/usr/bin:/bin HOME="$scratch" XDG_RUNTIME_DIR="$scratch/run" \
        LC_ALL=C.UTF-8 "${as_user_prefix[@]}" env "$@"
}
start_mutter() {
    mkdir -p "$scratch/run"
    chmod 700 "$scratch/run"
    [ ${#as_user_prefix[@]} -eq 0 ] || chown "$test_user:" "$scratch/run"
    (as_user_env dbus-run-session -- mutter --wayland --headless \
        --virtual-monitor "${screen_w}x${screen_h}") >"$scratch/mutter.log" 2>&1 &
    local session=$!
    pids+=("$session")
    wait_until "mutter start" grep -q "Using public X11 display" "$scratch/mutter.log"
    wait_until "mutter's Wayland display" grep -q "Using Wayland display name" "$scratch/mutter.log"
    mutter_pid=$(pgrep -x mutter -P "$session")
    pids+=("$mutter_pid")
    # Ending its D-Bus session does not end the bus; it goes with the rest.
    pids+=($(pgrep -x dbus-daemon -P "$session"))
    wayland_display=$(sed -n "s/.*Using Wayland display name '\([^']*\)'.*/\1/p" "$scratch/mutter.log")
    DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$scratch/mutter.log")
    XAUTHORITY=$(ls "$scratch"/run/.mutter-Xwaylandauth.*)
    export DISPLAY XAUTHORITY
    bus=$(tr '\0' '\n' <"/proc/$mutter_pid/environ" | sed -n 's/^DBUS_SESSION_BUS_ADDRESS=//p')
    step "mutter on Wayland display $wayland_display and X11 display $DISPLAY"
}
start_mutter
xwayland_pid() { pgrep -x Xwayland -P "$mutter_pid"; }

# Starts the program as the session's user with the given environment; sets app.
start_in_session() {
    (as_user_env WAYLAND_DISPLAY="$wayland_display" XDG_SESSION_TYPE=wayland \
        LSAN_OPTIONS=detect_leaks=0 "$@" "$perimo") >"$scratch/perimo.log" 2>&1 &
    app=$!
    pids+=("$app")
}
alive() { kill -0 "$app" 2>/dev/null && ! ps -o stat= -p "$app" | grep -q Z; }
stop_app() {
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
}

# Watches a run for 20 s: the program lives; prints what mutter (and XWayland) used of a core.
watch_run() {
    local what=$1 start=$SECONDS mutter_before x_before=0 x_pid
    x_pid=$(xwayland_pid || true)
    mutter_before=$(cpu_of "$mutter_pid")
    [ -z "$x_pid" ] || x_before=$(cpu_of "$x_pid")
    while [ $((SECONDS - start)) -lt 20 ]; do
        alive || fail "the program died after $((SECONDS - start)) s at Max $what"
        sleep 0.5
    done
    awk -v a="$mutter_before" -v b="$(cpu_of "$mutter_pid")" -v c="$x_before" \
        -v d="$([ -z "$x_pid" ] && echo 0 || cpu_of "$x_pid")" -v s="$((SECONDS - start))" \
        'BEGIN { printf "mutter used %d%% of a core, XWayland %d%%\n", 100 * (b - a) / s, 100 * (d - c) / s }' |
        while read -r line; do step "20 s at Max $what: $line"; done
}

# --- natively -----------------------------------------------------------------------------------
step "native Wayland: only mutter's Wayland display, no platform chosen"
# Every request the program sends is logged, its titles among them.
start_in_session WAYLAND_DEBUG=client
sent_title() {
    grep -a 'xdg_toplevel@[0-9]*\.set_title("' "$scratch/perimo.log" | tail -n1 |
        sed 's/.*set_title("\(.*\)")$/\1/'
}
wait_until "main window titled ペリモ" sh -c "grep -aq 'set_title(\"ペリモ\")' '$scratch/perimo.log'"
native_keys() { (as_user_env DBUS_SESSION_BUS_ADDRESS="$bus" /usr/bin/python3 "$keys_tool" "$@"); }
running() { [[ "$(sent_title)" == [０-９・]* ]]; }
# The open-file dialog ("Open" in the C locale) is shown and not yet gone.
dialog_open() {
    awk '/-> xdg_toplevel@[0-9]+\.set_title\("Open"\)/ { match($0, /xdg_toplevel@[0-9]+/)
            id = substr($0, RSTART, RLENGTH); open = 1 }
        id != "" && index($0, "-> " id ".destroy()") { open = 0 }
        END { exit !open }' "$scratch/perimo.log"
}
dialog_closed() { ! dialog_open; }
step "Tab and Home: speed to Max; Alt+S and the long text"
# Each use of mutter's remote desktop brings a new virtual keyboard, and keys of one are
# sometimes lost; a person would press them again.
# A lost key in the name makes another name, which the dialog takes and the program cannot read;
# a person would choose the file again.
choose_long_text() {
    local try
    dialog_closed || native_keys Escape
    for try in 1 2 3 4 5; do
        native_keys Tab Home alt+s
        poll_until 5 dialog_open && break
    done
    dialog_open || fail "the open-file dialog did not open after five times Alt+S"
    native_keys -t "$scratch/text/long.txt" -s 500 Return
    # A Return that comes while the name completion pops up only closes the popup.
    poll_until 3 dialog_closed || native_keys Return
    poll_until "$bound" running
}
choose_long_text || choose_long_text || choose_long_text ||
    fail "the run did not start after choosing the file three times"
watch_run "natively"
read_position() {
    title=$(sent_title)
    seen_at=$EPOCHREALTIME
    [[ "$title" == [０-９・]* ]] || return 1
    position=$(position_of "$title")
}
check_pause 3 "$mutter_pid"
stop_app

# --- on XWayland --------------------------------------------------------------------------------
step "XWayland: both displays, no platform chosen"
start_in_session DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY"
wait_until "main window appearing titled ペリモ" window_titled "ペリモ"
main=$(window_titled "ペリモ")
wait_until "main window framed by mutter" framed "$main"
# The program places the window before mutter has framed it, by a guessed frame: a border of
# 4 px and a title bar of Qt's height. mutter's frame has no side borders and a taller title bar,
# so the centre may be off by half the differences: 4 px across, 12 down.
centred() {
    read -r left top width height <<<"$(outer_geometry "$main")"
    near "$((left + width / 2))" "$((screen_w / 2))" 4 && near "$((top + height / 2))" "$((screen_h / 2))" 12
}
poll_until "$bound" centred ||
    fail "main window's outer frame at $left $top, $width by $height: not centred on the screen"
step "main window's outer frame at $left $top, $width by $height"

step "strip window: Alt+Z"
keys alt+z
wait_until "strip window appearing titled ペリモ ウインドウ" window_titled "ペリモ ウインドウ"
strip=$(window_titled "ペリモ ウインドウ")
wait_until "strip window framed by mutter" framed "$strip"
at_top_left() {
    read -r left top width height <<<"$(outer_geometry "$strip")"
    [ "$left" -eq 0 ] && [ "$top" -eq 0 ] && [ "$width" -eq "$screen_w" ]
}
poll_until "$bound" at_top_left ||
    fail "strip window's outer frame at $left $top, $width wide; expected 0 0, $screen_w wide"
step "strip window's outer frame at $left $top, $width by $height"
xprop -id "$strip" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR ||
    fail "strip window not kept off the taskbar: $(xprop -id "$strip" _NET_WM_STATE)"

step "Tab and Home: speed to Max; Alt+S and the long text, running in the strip window"
keys Tab Home
start_spy "$strip"
load_until_running "$strip" "$scratch/text/long.txt"
kill "$spy_pid"
watch_run "on XWayland"
read_position() {
    title=$(title_of "$strip")
    seen_at=$EPOCHREALTIME
    [[ "$title" == [０-９・]* ]] || return 1
    position=$(position_of "$title")
}
# XWayland itself is a client of mutter's and waits for it, and then mutter catches up on what
# XWayland told it meanwhile, before the title read from XWayland can move.
check_pause 3 "$mutter_pid" 3000
stop_app

step "passed"
