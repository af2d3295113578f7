#!/usr/bin/env bash
# The real program natively on sway (headless, 1920x1080) at Max with a long one-line text, while
# sway stops for a while as a GPU reset, a slow frame, a debugger or a busy machine would make it:
# the program lives, its title moves again soon after sway does, and the text has gone on with
# the clock meanwhile. Then a minute at Max in the strip window, across the screen, with sway
# answering throughout.
#
#   faults.sh PERIMO
set -euo pipefail

source "$(dirname "$0")/sway.sh"
screen_w=1920
screen_h=1080
hand_over perimo "$1"
start_sway
long_text "$scratch/long.txt"

source "$(dirname "$0")/../support/pausing.sh"

# The window of the program showing the text, where in the text its title starts, and when sway
# told.
read_position() {
    read_tree || return 1
    title=$(windows_of "$app" | jq -r 'select(.name | test("^[０-９・]")) | .name' | head -n1)
    [ -n "$title" ] || return 1
    position=$(position_of "$title")
    seen_at=$tree_at
}

step "native Wayland at ${screen_w}x${screen_h}, Max, the long text"
start_perimo
start_run_natively "$scratch/long.txt"
check_pause 1 "$sway_pid"
check_pause 5 "$sway_pid"
stop_perimo

step "native Wayland: the strip window across the screen, a minute at Max"
start_perimo
wayland_keys -M alt -k z -m alt
wait_until "strip window appearing titled ペリモ ウインドウ" has_window_titled "$app" "ペリモ ウインドウ"
width=$(window_field "$app" "ペリモ ウインドウ" .rect.width)
step "strip window $width px wide"
[ $((screen_w - width)) -le 8 ] || fail "strip window $width px wide, expected the screen's $screen_w"
con=$(window_field "$app" "ペリモ" .id) || fail "no main window"
as_user swaymsg "[con_id=$con] focus" >/dev/null
wait_until "main window taking the keyboard" window_field "$app" "ペリモ" 'select(.focused)'
start_run_natively "$scratch/long.txt" "ペリモ ウインドウ"
times=()
start=$SECONDS
while [ $((SECONDS - start)) -lt 60 ]; do
    alive || fail "the program died after $((SECONDS - start)) s"
    read_tree || fail "sway did not answer within 10 s"
    times+=("$tree_ms")
    sleep 0.25
done
read -r median worst < <(printf '%s\n' "${times[@]}" | sort -n |
    awk '{ t[NR] = $1 } END { printf "%d %d\n", t[int((NR + 1) / 2)], t[NR] }')
step "${#times[@]} looks at sway in 60 s: median $median ms, worst $worst ms"
alive || fail "the program died at the end of the run"
[ "$median" -lt 250 ] || fail "sway took $median ms to answer (median)"
[ "$worst" -lt 1000 ] || fail "sway took $worst ms to answer (worst)"
stop_perimo
step "passed"
