#!/usr/bin/env bash
# The real program on a real Wayland compositor (sway, headless), driven as a person would: with
# no X server it runs as a Wayland client and lives through a run at Max speed while the desktop
# stays responsive; with XWayland there too it runs on X11, centred, the strip window as wide as
# the screen, and lives through Max as well.
#
#   run.sh PERIMO
set -euo pipefail

source "$(dirname "$0")/sway.sh"
hand_over perimo "$1"
start_sway
long_text "$scratch/long.txt"

# Watches the window titled by the run for the given seconds: the program lives, sway answers
# within a second each time it is asked, and the title moves on through the text.
watch_run() {
    local seconds=$1 first= last= samples=0 moved=0 title previous= start=$SECONDS
    local first_at last_at sway_before
    sway_before=$(cpu_of "$sway_pid")
    while [ $((SECONDS - start)) -lt "$seconds" ]; do
        alive || fail "the program died during the run after $((SECONDS - start)) s"
        read_tree || fail "sway did not answer within 10 s"
        [ "$tree_ms" -le 1000 ] || fail "sway took $tree_ms ms to answer"
        title=$(windows_of "$app" | jq -r 'select(.name | test("^[０-９・]")) | .name' | head -n1)
        [ -n "$title" ] || fail "no window shows the text"
        [ "$title" = "$previous" ] || moved=$((moved + 1))
        previous=$title
        last=$(position_of "$title")
        last_at=$EPOCHREALTIME
        if [ -z "$first" ]; then
            first=$last
            first_at=$last_at
        fi
        samples=$((samples + 1))
        sleep 0.5
    done
    local rate
    rate=$(awk -v a="$first" -v b="$last" -v s="$first_at" -v e="$last_at" \
        'BEGIN { printf "%d", (b - a) / (e - s) }')
    local sway_share
    sway_share=$(awk -v a="$sway_before" -v b="$(cpu_of "$sway_pid")" -v s="$((SECONDS - start))" \
        'BEGIN { printf "%d%%", 100 * (b - a) / s }')
    step "$samples looks at sway in $seconds s, each answered within 1 s; the title moved" \
        "$moved times, $rate characters a second; sway used $sway_share of a core"
    [ "$moved" -ge $((samples * 3 / 4)) ] || fail "the title stood still ($moved of $samples)"
    # At 180 ms it would be 11 a second; only Max gets near 2000.
    [ "$rate" -ge 200 ] || fail "the text ran at $rate characters a second, not at Max"
}

step "native Wayland: a Wayland display only, no platform chosen"
start_perimo
shell=$(window_field "$app" "ペリモ" .shell)
[ "$shell" = xdg_shell ] || fail "the program runs as a $shell client, expected xdg_shell"
step "Tab and Home: speed to Max; Alt+S and the long text"
start_run_natively "$scratch/long.txt"
watch_run 20
stop_perimo

step "XWayland: both displays, no platform chosen"
start_perimo DISPLAY="$x11_display"
shell=$(window_field "$app" "ペリモ" .shell)
[ "$shell" = xwayland ] || fail "the program runs as a $shell client, expected xwayland"
read -r x y w h < <(window_field "$app" "ペリモ" \
    '"\(.rect.x) \(.deco_rect.y) \(.rect.width) \(.rect.y + .rect.height - .deco_rect.y)"')
step "main window at $x $y, $w by $h"
[ $((x + w / 2 - screen_w / 2)) -le 2 ] && [ $((screen_w / 2 - x - w / 2)) -le 2 ] ||
    fail "main window not centred across: $x + $w"
# sway centres the window below its title bar, the program the window with its title bar.
centre_off=$((y + h / 2 - screen_h / 2))
[ "${centre_off#-}" -le 25 ] || fail "main window not centred down: $y + $h"

step "strip window: Alt+Z"
x11_keys alt+z
wait_until "strip window appearing titled ペリモ ウインドウ" has_window_titled "$app" "ペリモ ウインドウ"
read -r x y w < <(window_field "$app" "ペリモ ウインドウ" '"\(.rect.x) \(.deco_rect.y) \(.rect.width)"')
step "strip window at $x $y, $w wide (sway places floating windows itself)"
# sway tells X11 clients nothing of its frame, so the program sizes it by a guessed one.
[ $((screen_w - w)) -le 8 ] && [ "$w" -le "$screen_w" ] ||
    fail "strip window $w px wide, expected the screen's $screen_w"

step "Tab and Home: speed to Max; Alt+S and the long text, running in the strip window"
x11_keys Tab Home
choose_file_x11 "$scratch/long.txt"
strip_running() { ! has_window_titled "$app" "ペリモ ウインドウ"; }
wait_until "the run starting in the strip window" strip_running
watch_run 10
stop_perimo
step "passed"
