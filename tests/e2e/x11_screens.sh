#!/usr/bin/env bash
# The real program on X11 (Xvfb and icewm) while the monitors change under it, during a run at
# Max in the strip window: the X server's screen is split into two RandR monitors, LEFT and
# RIGHT, which are resized, made primary, taken away and brought back with xrandr, as docking,
# undocking and the display settings do. Each time the strip window's frame must come to lie
# across the top of the primary monitor, the same window throughout (no window comes or goes),
# its title moving on through the text; the main window stays where it is while it lies wholly on
# a monitor.
#
#   x11_screens.sh PERIMO
set -euo pipefail

perimo=$(realpath "$1")
source "$(dirname "$0")/../../scripts/lib/desktop.sh"
source "$lib_dir/measuring.sh"
command -v xrandr >/dev/null || fail "xrandr is not installed"
command -v jq >/dev/null || fail "jq is not installed"
# Monitors lie within the X server's screen, which does not grow: one big enough for all below.
screen_w=3200
screen_h=1200
start_desktop
mkdir "$scratch/text"
long_text "$scratch/text/long.txt"

# Sets the monitors: each argument NAME=WIDTHxHEIGHT+X+Y, the primary first. The X server's one
# output goes with the first, as it must belong to some monitor or the server adds one of its own
# for it. All in one request, as a desktop changes them.
monitors() {
    local args=() name geometry first=1 w h x y
    while read -r name; do
        args+=(--delmonitor "$name")
    done < <(xrandr --listmonitors | sed -n 's/^ *[0-9]*: \*\{0,1\}\([^ +]*\) .*/\1/p')  # not the server's own
    for monitor in "$@"; do
        name=${monitor%%=*}
        geometry=${monitor#*=}
        IFS='x+' read -r w h x y <<<"$geometry"
        if [ "$first" = 1 ]; then
            args+=(--setmonitor "*$name" "$w/$((w / 4))x$h/$((h / 4))+$x+$y" screen)
            first=0
        else
            args+=(--setmonitor "$name" "$w/$((w / 4))x$h/$((h / 4))+$x+$y" none)
        fi
    done
    xrandr "${args[@]}" >/dev/null
    primary=$(sed 's/^[^=]*=//' <<<"$1")
    IFS='x+' read -r primary_w primary_h primary_x primary_y <<<"$primary"
}

read_position() {
    title=$(title_of "$strip")
    [[ "$title" == [０-９・]* ]] || return 1
    position=$(position_of "$title")
}
# The strip window's frame lies across the top of the primary monitor.
strip_across_primary() {
    [ "$(outer_geometry "$strip" | cut -d' ' -f1-3)" = "$primary_x $primary_y $primary_w" ]
}
main_centred_on_primary() {
    read -r left top width height <<<"$(outer_geometry "$main")"
    near "$((left + width / 2))" "$((primary_x + primary_w / 2))" 1 &&
        near "$((top + height / 2))" "$((primary_y + primary_h / 2))" 4
}
main_at() { [ "$(outer_geometry "$main")" = "$1" ]; }
# The title has moved on from the position read last.
moved_on() {
    local before=$position
    read_position && [ "$position" -gt "$before" ]
}

# After each change: the strip window across the primary monitor, the text still moving in it,
# and the main window where it was.
check_change() {
    local what=$1 main_before
    main_before=$(outer_geometry "$main")
    shift
    monitors "$@"
    step "$what: $* (primary ${primary_w}x$primary_h+$primary_x+$primary_y)"
    read_position || fail "no title shows the text before the change"
    wait_until "the strip window across the top of the primary monitor (it is at $(outer_geometry "$strip"))" \
        strip_across_primary
    wait_until "the strip window's title moving on after the change" moved_on
    wait_until "the main window staying at $main_before (it is at $(outer_geometry "$main"))" \
        main_at "$main_before"
    step "strip window at $(outer_geometry "$strip"), main window at $(outer_geometry "$main"), title at $position"
}

monitors LEFT=1600x900+0+0 RIGHT=1280x1024+1600+0
step "LEFT 1600x900 (primary) and RIGHT 1280x1024 beside it"
start_perimo
wait_until "main window centred on LEFT (it is at $(outer_geometry "$main"))" main_centred_on_primary
keys alt+z
wait_until "strip window appearing titled ペリモ ウインドウ" window_titled "ペリモ ウインドウ"
strip=$(window_titled "ペリモ ウインドウ")
wait_until "strip window framed by the window manager" framed "$strip"
wait_until "strip window across the top of LEFT" strip_across_primary
# At Max the window hears little of its own state while its title moves; what the program knows
# of its frame and place must still be the window manager's.
step "Max (its speed target at 960 twips), then the long text in the strip window"
click_twips $((30 + 960 + 150)) $((1110 + 110))
start_spy "$strip"
strip_spy=$spy_pid
load_until_running "$strip" "$scratch/text/long.txt"
# From here on no window of the program may come or go, and the main window's title rests.
xprop -spy -root _NET_CLIENT_LIST >"$scratch/clients.log" &
pids+=($!)
start_spy "$main"
main_spy=$spy_pid
wait_until "the window list watcher start" test -s "$scratch/clients.log"
position=0
read_position || fail "no title shows the text"

check_change "the primary monitor's resolution changes" \
    LEFT=1920x1080+0+0 RIGHT=1280x1024+1920+0
check_change "the primary monitor changes" \
    RIGHT=1280x1024+1920+0 LEFT=1920x1080+0+0
check_change "the primary monitor goes away" \
    LEFT=1920x1080+0+0
check_change "it comes back, primary again" \
    RIGHT=1280x1024+1920+0 LEFT=1920x1080+0+0
# The main window's monitor going away, RIGHT left alone at 1920, is not tried here: icewm on
# Xvfb's one output then keeps a view of the screen that ends at 1920 and pushes the windows back
# left of it. The behaviour suite tries that case on both backends.
check_change "LEFT primary again, as at the start" \
    LEFT=1600x900+0+0 RIGHT=1280x1024+1920+0

main_place=$(outer_geometry "$main")
sleep 3  # past the while in which the program puts back what the window manager moves
main_at "$main_place" || fail "the main window moved from $main_place to $(outer_geometry "$main")"
kill "$strip_spy" "$main_spy"
windows=$(sort -u "$scratch/clients.log" | wc -l)
[ "$windows" -eq 1 ] || fail "windows came or went during the changes: $(cat "$scratch/clients.log")"
main_titles=$(spied_titles "$main" | sort -u)
[ "$main_titles" = "ペリモ" ] || fail "the main window's title moved: $main_titles"
# The run went on untouched: every title the strip window showed is further along than the last.
last=-1
while read -r title; do
    [[ "$title" == [０-９・]* ]] || continue
    at=$(position_of "$title")
    [ "$at" -ge "$last" ] || fail "the text went back from character $last to $at"
    last=$at
done < <(spied_titles "$strip")
step "the strip window's title went on from character 0 to $last, in order"
keys alt+x
app_gone() { ! ps -o stat= -p "$app" | grep -qv Z; }
wait_until "the program ending" app_gone
wait "$app" || fail "the program exited with status $?"
step "passed"
