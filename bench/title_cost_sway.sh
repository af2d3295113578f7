#!/usr/bin/env bash
# What one title costs sway at Max, the program native on Wayland, against a least Wayland client
# (least_wayland_titles.c, built here: an xdg_shell toplevel that sets its title at the same
# number of titles a second, of the same length). Headless sway at 1600x900; turns of 10 s, the
# program stopped while the client runs, twice each. The titles are counted from sway's window
# events, which cost sway alike in both turns. Run by title_cost.sh.
#
#   title_cost_sway.sh PERIMO
set -euo pipefail

here=$(dirname "$(realpath "$0")")
seconds=${PERIMO_BENCH_SECONDS:-10}
source "$here/../tests/wayland/sway.sh"
screen_w=1600
screen_h=900

protocol=/usr/share/wayland-protocols/stable/xdg-shell/xdg-shell.xml
wayland-scanner client-header "$protocol" "$scratch/xdg-shell-client-protocol.h"
wayland-scanner private-code "$protocol" "$scratch/xdg-shell-protocol.c"
cc -O2 -I"$scratch" -o "$scratch/least_wayland_titles" "$here/least_wayland_titles.c" \
    "$scratch/xdg-shell-protocol.c" -lwayland-client
hand_over client "$scratch/least_wayland_titles"
hand_over perimo "$1"
trap 'kill -CONT "${app:-}" 2>/dev/null; cleanup' EXIT
start_sway
mkdir "$scratch/text"
chmod 755 "$scratch/text"
long_text "$scratch/text/long.txt"

main_name() {
    read_tree
    windows_of "$app" | jq -r 'select(.name | test("^[０-９・]")) | .name' | head -n1
}
# One turn of the given process: "titles itself sway", CPU in ticks. The titles are the title
# changes sway reports of the process's window.
turn() {
    local before=() after=() pid titles
    for pid in "$1" "$sway_pid"; do before+=("$(cpu_of "$pid")"); done
    titles=$({ as_user timeout "$seconds" swaymsg -t subscribe -m '["window"]' || true; } |
        jq -c --argjson pid "$1" 'select(.change == "title" and .container.pid == $pid)' | wc -l)
    for pid in "$1" "$sway_pid"; do after+=("$(cpu_of "$pid")"); done
    awk -v n="$titles" -v a="${after[*]}" -v b="${before[*]}" 'BEGIN {
        split(a, x, " "); split(b, y, " ")
        printf "%d %.1f %.1f\n", n, 100 * (x[1] - y[1]), 100 * (x[2] - y[2])
    }'
}
row() {
    printf "%-8s %7d %9.1f %9.1f %9.1f %9.3f %9s\n" "$1" "$2" "$3" "$4" \
        "$(echo "$3 + $4" | bc)" "$(echo "scale=6; ($3 + $4) / $2" | bc)" "$5"
}

# The text named on the command line, so no path is typed (under load a typed key may repeat);
# the run starts at once, and Tab and Home take the speed bar to Max.
as_user_in_background env LSAN_OPTIONS=detect_leaks=0 "$perimo" "$scratch/text/long.txt" \
    >"$scratch/perimo.log" 2>&1
app=$!
pids+=("$app")
running() { [ -n "$(main_name)" ]; }
wait_until "the run starting" running
wayland_keys -k Tab -k Home
sleep 1
title=$(main_name)
length=${#title}
kill -STOP "$app"

echo "sway, natively: titles of $length characters at Max, turns of $seconds s; CPU in ticks"
printf "%-8s %7s %9s %9s %9s %9s %9s\n" "" titles itself sway total "a title" "chars/s"
all=()
for round in 1 2; do
    kill -CONT "$app"
    sleep 1
    first=$(position_of "$(main_name)")
    start=$EPOCHREALTIME
    read -r titles p s < <(turn "$app")
    rate=$(awk -v c="$(($(position_of "$(main_name)") - first))" -v a="$start" \
        -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", c / (b - a) }')
    kill -STOP "$app"
    row program "$titles" "$p" "$s" "$rate"
    all+=("$titles $(echo "$p + $s" | bc)")

    step=$(awk -v c="$rate" -v n="$titles" -v s="$seconds" 'BEGIN { printf "%d", c * s / n + 0.5 }')
    as_user_in_background "$client" "$scratch/text/long.txt" \
        "$(echo "scale=3; $titles / $seconds" | bc)" "$length" "$step" $((seconds + 3))
    pid=$!
    pids+=("$pid")
    sleep 1
    read -r titles p s < <(turn "$pid")
    wait "$pid"
    row client "$titles" "$p" "$s" "step $step"
    all+=("$titles $(echo "$p + $s" | bc)")
done
awk '{ n[NR % 2] += $1; t[NR % 2] += $2 }
    END {
        printf "a title, sway + program: %.4f ticks; least client: %.4f ticks; %.2fx\n",
            t[1] / n[1], t[0] / n[0], (t[1] / n[1]) / (t[0] / n[0])
    }' < <(printf "%s\n" "${all[@]}")
