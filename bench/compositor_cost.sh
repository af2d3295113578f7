#!/usr/bin/env bash
# What the ticker costs a Wayland compositor: sway's CPU time over 10 s of a run at 180 ms and
# then at Max, with the program natively on Wayland and on XWayland, in one headless sway session
# at 1920x1080, and the characters a second the text moves at Max. Prints one row a case; run by
# desktop_cost.sh.
#
#   compositor_cost.sh PERIMO
set -euo pipefail

here=$(dirname "$(realpath "$0")")
source "$here/../tests/wayland/sway.sh"
screen_w=1920
screen_h=1080
seconds=10
hand_over perimo "$1"
start_sway
mkdir "$scratch/text"
chmod 755 "$scratch/text"
long_text "$scratch/text/long.txt"

# A click at a point of the main window's client area given in twips.
click_twips() {
    local x y
    read -r x y < <(window_field "$app" "ペリモ" \
        '"\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y)"')
    as_user swaymsg "seat - cursor set $((x + $1 / 15)) $((y + $2 / 15))" >/dev/null
    as_user swaymsg "seat - cursor press button1" >/dev/null
    as_user swaymsg "seat - cursor release button1" >/dev/null
}
position_now() {
    read_tree
    position_of "$(windows_of "$app" | jq -r 'select(.name | test("^[０-９・]")) | .name' | head -n1)"
}
# sway's share of a core over the measured time, and the characters a second the text moved.
sway_share() {
    local before first start
    before=$(cpu_of "$sway_pid")
    first=$(position_now)
    start=$EPOCHREALTIME
    sleep "$seconds"
    awk -v a="$before" -v b="$(cpu_of "$sway_pid")" -v s="$seconds" -v p="$first" \
        -v q="$(position_now)" -v t="$start" -v u="$EPOCHREALTIME" \
        'BEGIN { printf "%.1f %.0f\n", 100 * (b - a) / s, (q - p) / (u - t) }'
}

measure() {
    local how=$1 slow fast rate
    shift
    start_perimo "$@"
    [ "$how" = native ] || x11_keys Escape  # gives the X11 window the keyboard
    # The speed target for 180 ms, then the text.
    click_twips $((30 + 1290 + 120)) $((1080 + 110))
    if [ "$how" = native ]; then
        choose_file_natively "$scratch/text/long.txt"
    else
        choose_file_x11 "$scratch/text/long.txt"
    fi
    wait_until "the run starting" main_title_is_not "ペリモ"
    read -r slow _ < <(sway_share)
    if [ "$how" = native ]; then
        wayland_keys -k Tab -k Home
    else
        as_x11_user xdotool key Tab Home
    fi
    sleep 1
    read -r fast rate < <(sway_share 2>/dev/null)
    alive || rate="died"
    awk -v h="$how" -v s="$slow" -v f="$fast" -v r="$rate" \
        'BEGIN { printf "sway, %-9s %8.1f%% %8.1f%% %8.1fx %10s\n", h, s, f, (s > 0 ? f / s : 0), r }'
    stop_perimo
}

measure native
measure xwayland DISPLAY="$x11_display"
