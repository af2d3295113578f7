#!/usr/bin/env bash
# From the open-file dialog's OK to the first frame, in the real program on an X server (Xvfb and
# icewm), against the same load in perimo_bench_loading, for 64 MiB of Shift_JIS. The speed is
# set to Max first, so the first frame comes a millisecond after the load. Each of five runs
# starts the program afresh and loads the file twice: the first load is what a person sees; the
# second, in a program that has loaded before, is what the benchmark's repeated loads measure.
# The fastest run of each counts, as in the benchmark.
#
#   end_to_end_loading.sh PERIMO PERIMO_BENCH_LOADING     (scripts/bench runs it)
set -euo pipefail

perimo=$(realpath "$1")
bench=$(realpath "$2")
source "$(dirname "$0")/../scripts/lib/desktop.sh"

file="$scratch/shift_jis.txt"
line='日本語のテキストを一行ずつ読み込んで、ペリモのタイトルに流します。ABC 123 ～①'
(set +o pipefail; yes "$line" | head -n 1000000 | iconv -f UTF-8 -t CP932 | head -c $((64 << 20)) >"$file")

start_desktop

# Seconds from the Return that closes the dialog to the first new title.
load_once() {
    keys alt+s
    wait_until "open-file dialog opening" dialog_active
    local dialog spy="$scratch/titles.log" watcher pressed tries
    dialog=$(active_window_of_app)
    xdotool mousemove $((screen_w - 1)) $((screen_h / 2))
    xdotool type --delay 20 "$file"
    # The timers stopped when the dialog opened; from here each title the window takes is new.
    (stdbuf -oL xprop -spy -id "$main" _NET_WM_NAME | while IFS= read -r title; do
        printf '%s %s\n' "$EPOCHREALTIME" "${title:0:60}"
    done) >"$spy" 2>/dev/null &
    watcher=$!
    pids+=("$watcher")
    wait_until "title watcher start" test -s "$spy"
    dialog_closed() { ! xwininfo -id "$dialog" | grep -q 'Map State: IsViewable'; }
    # A Return while the name completion pops up only closes the popup; the one that closes the
    # dialog counts.
    for tries in 1 2 3; do
        pressed=$EPOCHREALTIME
        xdotool key Return
        poll_until 3 dialog_closed && break
    done
    frame_seen() { [ "$(wc -l <"$spy")" -ge 2 ]; }
    wait_until "the first frame" frame_seen
    local shown
    shown=$(sed -n 2p "$spy" | cut -d' ' -f1)
    pkill -P "$watcher" 2>/dev/null || true
    wait "$watcher" 2>/dev/null || true
    rm -f "$spy"
    echo "$shown - $pressed" | bc
}

# Each run beside a measurement of the benchmark's load, so a busy moment on the machine weighs
# on both alike.
first=
again=
benchmark=
smaller() { [ -z "$2" ] || [ "$(echo "$1 < $2" | bc)" = 1 ]; }
for run in 1 2 3 4 5; do
    start_perimo
    click_twips $((30 + 960 + 150)) $((1110 + 110)) # "Max": 1 ms
    seconds=$(load_once)
    later=$(load_once)
    kill "$app"
    wait "$app" 2>/dev/null || true
    load=$("$bench" --load-time "$file" 2>/dev/null)
    step "run $run: dialog OK to first frame $seconds s, loading again $later s; the benchmark's load $load s"
    smaller "$seconds" "$first" && first=$seconds
    smaller "$later" "$again" && again=$later
    smaller "$load" "$benchmark" && benchmark=$load
done
row() {
    local ratio
    ratio=$(echo "scale=3; $2 / $benchmark" | bc)
    if [ -n "$3" ]; then
        printf '%-52s %10.3f %-4s  target %-14s %s\n' "$1" "$ratio" x "$3" \
            "$([ "$(echo "$ratio ${3% *} ${3#* }" | bc)" = 1 ] && echo met || echo MISSED)"
    else
        printf '%-52s %10.3f %-4s\n' "$1" "$ratio" x
    fi
}
echo "64 MiB Shift_JIS: dialog OK to first frame $first s, loading again $again s," \
    "the benchmark's load $benchmark s"
row "  real program, first load / benchmark" "$first" "<= 1.2"
row "  real program, loading again / benchmark" "$again" ""
