# A private sway session, headless, with XWayland, and the means to drive the program in it:
# keys through wtype to Wayland clients and through xdotool to X11 clients (sway passes wtype's
# virtual keyboard on to Wayland clients only), titles and geometry from swaymsg. Sourced;
# everything started here ends when the sourcing script exits.
#
# sway refuses to run as root; then sway and the program run as an unprivileged user (see
# session_user.sh), and the program is handed over to it.
bound=20  # seconds to wait for any one step; generous, so only a real fault trips it
screen_w=1024
screen_h=768
test_user=perimo-wayland
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/measuring.sh"

export LC_ALL=C.UTF-8
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/session.sh"
wayland_display= swaysock= x11_display=  # known once sway runs

fail() {
    echo "${0##*/}: FAILED: $*" >&2
    if [ -n "${WAYLAND_FAILURE_SHOT:-}" ] && as_user grim "$scratch/failure.png" 2>/dev/null; then
        cp "$scratch/failure.png" "$WAYLAND_FAILURE_SHOT" &&
            echo "${0##*/}: the screen is in $WAYLAND_FAILURE_SHOT" >&2
    fi
    show_logs 20
    exit 1
}


# --- the user the session runs as ----------------------------------------------------------
source "$(dirname "${BASH_SOURCE[0]}")/../support/session_user.sh"

# The session's user and environment, and nothing else, for the commands run in it.
session_prefix() {
    session=(env -i PATH=/usr/bin:/bin HOME="$scratch" XDG_RUNTIME_DIR="$scratch/run"
        LC_ALL=C.UTF-8 WAYLAND_DISPLAY="$wayland_display" SWAYSOCK="$swaysock"
        "${as_user_prefix[@]}")
}
as_user() {
    session_prefix
    "${session[@]}" "$@"
}
# The same in the background, as one process whose id is $!.
as_user_in_background() {
    session_prefix
    (exec "${session[@]}" "$@") &
}
# The same on the session's X server.
as_x11_user() { as_user env DISPLAY="$x11_display" "$@"; }

# --- sway ------------------------------------------------------------------------------------
start_sway() {
    local tool
    for tool in sway swaymsg wtype grim jq Xwayland xdotool setpriv; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
    mkdir -p "$scratch/run"
    chmod 700 "$scratch/run"
    [ ${#as_user_prefix[@]} -eq 0 ] || chown "$test_user:" "$scratch/run"
    cat >"$scratch/config" <<CONFIG
output HEADLESS-1 mode ${screen_w}x${screen_h} position 0 0
# A key released late on a busy machine must not repeat in the client.
input type:keyboard repeat_delay 10000
xwayland enable
exec env >$scratch/session-env
CONFIG
    chmod 644 "$scratch/config"
    env -i PATH=/usr/bin:/bin HOME="$scratch" XDG_RUNTIME_DIR="$scratch/run" LC_ALL=C.UTF-8 \
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        WLR_HEADLESS_OUTPUTS=1 "${as_user_prefix[@]}" sway -c "$scratch/config" \
        >"$scratch/sway.log" 2>&1 &
    sway_pid=$!
    pids+=("$sway_pid")
    wait_until "sway start" grep -q '^SWAYSOCK=' "$scratch/session-env"
    wayland_display=$(sed -n 's/^WAYLAND_DISPLAY=//p' "$scratch/session-env")
    swaysock=$(sed -n 's/^SWAYSOCK=//p' "$scratch/session-env")
    x11_display=$(sed -n 's/^DISPLAY=//p' "$scratch/session-env")
    [ -n "$x11_display" ] || fail "sway started without XWayland"
}

# Milliseconds sway took to answer for its tree, and when it did; the tree is left in
# $scratch/tree.json.
read_tree() {
    local start=$EPOCHREALTIME
    as_user timeout 10 swaymsg -t get_tree >"$scratch/tree.json" || return 1
    tree_at=$EPOCHREALTIME
    tree_ms=$(awk -v a="$start" -v b="$tree_at" 'BEGIN { printf "%d", (b - a) * 1000 }')
}

# The windows of a process from the last tree read, one JSON object a line; fails when it has none.
windows_of() {
    jq -ce --argjson pid "$1" '.. | objects | select(.pid? == $pid)
        | {id, name, shell, focused, rect, deco_rect}' "$scratch/tree.json"
}
# Field of the window of the process titled exactly so, from a fresh tree.
window_field() {
    read_tree || return 1
    jq -er --argjson pid "$1" --arg name "$2" \
        ".. | objects | select(.pid? == \$pid and .name == \$name) | $3" "$scratch/tree.json"
}
has_window_titled() { window_field "$1" "$2" .id; }

# --- the program ------------------------------------------------------------------------------
# Starts the program with the session's displays (assignments first: which displays it sees);
# sets app.
start_perimo() {
    as_user_in_background env "$@" LSAN_OPTIONS=detect_leaks=0 "$perimo" >"$scratch/perimo.log" 2>&1
    app=$!
    pids+=("$app")
    wait_until "main window appearing titled ペリモ" has_window_titled "$app" "ペリモ"
}
alive() { kill -0 "$app" 2>/dev/null && ! ps -o stat= -p "$app" | grep -q Z; }
stop_perimo() {
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
}

# A Wayland client's keys, through a virtual keyboard kept alive around them.
wayland_keys() { as_user wtype -s 300 "$@" -s 300; }

# Some window of the program other than the main and the strip window: the open-file dialog.
dialog_open() {
    read_tree && jq -e --argjson pid "$app" '.. | objects | select(.pid? == $pid
        and .name != "ペリモ" and .name != "ペリモ ウインドウ")' "$scratch/tree.json"
}
dialog_closed() { ! dialog_open; }
main_title_is_not() { ! window_field "$app" "$1" .id; }

# Alt+S, the path typed into the open-file dialog, and Return until the dialog closes (a Return
# that comes while the name completion pops up only closes the popup): to the program running
# natively, or on XWayland.
choose_file_natively() {
    local try
    wayland_keys -M alt -k s -m alt
    wait_until "open-file dialog opening" dialog_open
    wayland_keys "$1"
    for try in 1 2 3; do
        wayland_keys -k Return
        poll_until 3 dialog_closed && break
    done
    return 0  # whether the file went in shows in the run starting
}
choose_file_x11() {
    local try
    x11_keys alt+s
    wait_until "open-file dialog opening" dialog_open
    as_x11_user xdotool type --delay 20 "$1"
    for try in 1 2 3; do
        as_x11_user xdotool key Return
        poll_until 3 dialog_closed && break
    done
    return 0  # whether the file went in shows in the run starting
}

# With the program running natively: speed to Max (Tab and Home), then Alt+S and the file, until
# the window titled so (the main window unless given) shows the text.
# A key lost on the way (a busy machine) makes another name, which the dialog takes and the
# program cannot read; a person would choose the file again.
start_run_natively() {
    local path=$1 window=${2:-ペリモ} try
    wayland_keys -k Tab -k Home
    for try in 1 2 3; do
        dialog_closed || wayland_keys -k Escape
        choose_file_natively "$path"
        poll_until "$bound" main_title_is_not "$window" && return 0
    done
    fail "the run did not start after choosing the file three times"
}
# An X11 client's keys, to the main window once sway has given it the keyboard, as a click would.
x11_keys() {
    local con
    con=$(window_field "$app" "ペリモ" .id) || fail "no main window to type into"
    as_user swaymsg "[con_id=$con] focus" >/dev/null
    wait_until "main window taking the keyboard" window_field "$app" "ペリモ" 'select(.focused)'
    as_x11_user xdotool key --clearmodifiers --delay 100 "$@"
}
