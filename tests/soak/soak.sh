#!/usr/bin/env bash
# What the system can do to the program, tried on the real program in a private X server with
# icewm: a long run at Max with display-mode switches and loads, many loads in a row, the X
# server and the window manager stopped, a window manager killed and started anew, odd files,
# too little memory, a dialog on folders of files that never answer, too few descriptors. Prints
# figures (memory, descriptors, threads over time; seconds until the title moved again) and
# whether the program survived each case; exits non-zero when it did not survive one.
#
#   soak.sh PERIMO [CASE...]   (scripts/soak runs it; SOAK_SECONDS and SOAK_LOADS shorten it)
#
# The cases, all of them when none is named: soak loads stopped wm-restart odd-files
# little-memory dialog descriptors.
set -uo pipefail

perimo=$(realpath "$1")
shift
soak_seconds=${SOAK_SECONDS:-600}
loads=${SOAK_LOADS:-1000}
here=$(dirname "$(realpath "$0")")
source "$here/../../scripts/lib/desktop.sh"
source "$here/../../scripts/lib/measuring.sh"
# A failed step fails the case it belongs to, not the whole run.
fail() {
    echo "  FAILED: $*" >&2
    return 1
}

failures=0
verdict() {  # case, status
    if [ "$2" -eq 0 ]; then
        printf '%-44s survived\n' "$1"
    else
        printf '%-44s NOT SURVIVED\n' "$1"
        failures=$((failures + 1))
    fi
}

mkdir "$scratch/text"
long_text "$scratch/text/long.txt"
printf 'abc\ndef\n' >"$scratch/text/short.txt"
long_text "$scratch/text/long-utf8.txt" 125000
iconv -f UTF-8 -t SHIFT_JIS "$scratch/text/long-utf8.txt" >"$scratch/text/sjis.txt"
start_desktop

# "rss-MB descriptors threads" of the program.
usage() {
    awk '/^VmRSS:/ { rss = $2 } /^Threads:/ { threads = $2 }
        END { printf "%.1f %d", rss / 1024, threads }' "/proc/$app/status" |
        { read -r rss threads; echo "$rss $(ls "/proc/$app/fd" | wc -l) $threads"; }
}
alive() { kill -0 "$app" 2>/dev/null && ! ps -o stat= -p "$app" | grep -q Z; }
# Seconds until the window's title differs from the one it has now, or "never" after the bound.
until_title_moves() {
    local window=$1 before start
    before=$(title_of "$window")
    start=$EPOCHREALTIME
    moved() { [ "$(title_of "$window")" != "$before" ]; }
    if poll_until "$bound" moved; then
        awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f\n", b - a }'
    else
        echo never
    fi
}
running() { [ "$(until_title_moves "$main")" != never ]; }
# Chooses the file in the dialog; true when the window's title moves afterwards.
load_running() {
    load_file "$2"
    [ "$(until_title_moves "$1")" != never ] || fail "no run after choosing $2"
}
exit_program() {
    keys alt+x || return 1
    app_gone() { ! alive; }
    poll_until "$bound" app_gone || fail "Alt+X did not end the program"
}
# Starts the program under the shell limits given ("-v 300000"), as `ulimit` would leave them.
start_limited() {
    printf '#!/bin/sh\nulimit %s\nexec "%s"\n' "$1" "$perimo" >"$scratch/limited"
    chmod +x "$scratch/limited"
    local real=$perimo
    perimo=$scratch/limited
    start_perimo
    perimo=$real
}
max_speed() { click_twips $((30 + 960 + 150)) $((1110 + 110)); }

case_soak() {
    echo "== soak: ${soak_seconds} s at Max, a display-mode switch every 20 s, a load every 60 s"
    start_perimo
    max_speed
    load_running "$main" "$scratch/text/long.txt"
    printf '%8s %8s %6s %8s %9s %6s\n' seconds "RSS MB" fds threads switches loads
    switches=0 soak_loads=0 status=0
    for ((t = 0; t <= soak_seconds; t += 10)); do
        [ $((t % 30)) -eq 0 ] && printf '%8d %8s %6s %8s %9d %6d\n' "$t" $(usage) "$switches" "$soak_loads"
        [ "$t" -eq "$soak_seconds" ] && break
        if [ $((t % 20)) -eq 10 ]; then
            keys alt+z && switches=$((switches + 1))
        fi
        if [ $((t % 60)) -eq 50 ]; then
            load_file "$scratch/text/long.txt" && soak_loads=$((soak_loads + 1))
        fi
        sleep 10
        alive || { status=1; break; }
    done
    alive || status=1
    exit_program || status=1
    verdict "soak" "$status"
}

# The same 2 MB Shift_JIS file chosen in the dialog again and again, its path typed into the
# name box, a load as soon as the last one is done (about one a second here); resident memory
# every 50 loads, its change after load 100 and its least-squares slope over the last 500 loads
# (over the second half of a shorter run).
case_loads() {
    echo "== ${loads} loads in a row of a 2 MB Shift_JIS file"
    start_perimo
    status=0
    : >"$scratch/rss.txt"
    printf '%6s %8s %6s %8s\n' load "RSS MB" fds threads
    for ((i = 1; i <= loads; i++)); do
        # A busy machine may lose the access key; a person would press it again.
        load_file "$scratch/text/sjis.txt" || load_file "$scratch/text/sjis.txt" ||
            { status=1; break; }
        sleep 0.3  # for the decoding threads
        awk -v i="$i" '/^VmRSS:/ { print i, $2 }' "/proc/$app/status" >>"$scratch/rss.txt"
        if [ "$i" -eq 1 ] || [ $((i % 50)) -eq 0 ]; then
            printf '%6d %8s %6s %8s\n' "$i" $(usage)
        fi
    done
    local span=$((loads / 2 < 500 ? loads / 2 : 500))
    awk -v first=$((loads - span)) '
        $1 == 100 { at100 = $2 }
        { last = $1; rss = $2 }
        $1 > first { n++; sx += $1; sy += $2; sxx += $1 * $1; sxy += $1 * $2 }
        END {
            if (at100) printf "RSS after load 100: %.1f MB; after load %d: %.1f MB (%+.2f MB)\n",
                at100 / 1024, last, rss / 1024, (rss - at100) / 1024
            if (n > 1) printf "slope over loads %d-%d: %.2f kB per load\n", first + 1, last,
                (n * sxy - sx * sy) / (n * sxx - sx * sx)
        }' "$scratch/rss.txt"
    alive || status=1
    exit_program || status=1
    verdict "${loads} loads" "$status"
}

case_stopped() {
    echo "== the X server stopped for 5 s, the window manager for 10 s"
    start_perimo
    max_speed
    load_running "$main" "$scratch/text/long.txt"
    kill -STOP "$xvfb_pid"
    sleep 5
    kill -CONT "$xvfb_pid"
    echo "title moving again after the X server: $(until_title_moves "$main") s"
    kill -STOP "$wm"
    sleep 10
    kill -CONT "$wm"
    echo "title moving again after the window manager: $(until_title_moves "$main") s"
    status=0
    alive && running || status=1
    exit_program || status=1
    verdict "X server and window manager stopped" "$status"
}

case_wm_restart() {
    echo "== the window manager killed and started anew, in strip mode"
    start_perimo
    max_speed
    keys alt+z
    wait_until "strip window" window_titled "ペリモ ウインドウ"
    strip=$(window_titled "ペリモ ウインドウ")
    wait_until "strip window framed" framed "$strip"
    load_running "$strip" "$scratch/text/long.txt"
    restart_window_manager
    start=$EPOCHREALTIME
    strip_placed() { [ "$(outer_geometry "$strip" | cut -d' ' -f1-3)" = "0 0 $screen_w" ]; }
    sleep 1  # the old frame's place would count at once
    status=0
    if poll_until "$bound" strip_placed; then
        echo "strip window back at 0,0 across the screen after $(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a - 1 }') s"
    else
        echo "strip window at $(outer_geometry "$strip"), not at 0 0 $screen_w"
        status=1
    fi
    echo "strip title moving: $(until_title_moves "$strip") s"
    exit_program || status=1
    verdict "window manager restart" "$status"
}

case_odd_files() {
    echo "== odd files: growing while read, a name with spaces and signs, deleted after loading"
    start_perimo
    status=0
    (while :; do printf 'more text %s\n' "$RANDOM"; sleep 0.01; done >>"$scratch/text/growing.log") &
    writer=$!
    pids+=("$writer")
    load_running "$main" "$scratch/text/growing.log" || status=1
    kill "$writer"
    # Qt's own dialog reads double quotes as a list of names, so none here.
    odd="$scratch/text/it's a name -- [x] \$HOME (1).txt"
    printf 'odd name\n' >"$odd"
    load_running "$main" "$odd" || status=1
    rm -f "$scratch/text/growing.log" "$odd"
    running || status=1
    exit_program || status=1
    verdict "odd files" "$status"
}

case_little_memory() {
    echo "== too little memory: 200 MiB of text under ulimit -v"
    (set +o pipefail; yes 'a line of plain text, over and over' | head -c $((200 << 20)) >"$scratch/text/big.txt")
    for limit in 300000 600000; do
        start_limited "-v $limit"
        status=0
        load_file "$scratch/text/big.txt"
        # The trial's crash came 0.6 s after Return; the load itself takes a second or two.
        sleep 5
        if alive; then
            load_running "$main" "$scratch/text/short.txt" || status=1
            exit_program || status=1
        else
            echo "ended: $(tail -n2 "$scratch/perimo.log" | tr '\n' ' ')"
            status=1
        fi
        verdict "200 MiB under ulimit -v $limit" "$status"
    done
}

case_dialog() {
    echo "== the dialog on folders of files that never answer"
    mkfifo "$scratch/text/pipe"
    for path in /proc/cpuinfo /dev/null "$scratch/text/short.txt"; do
        start_perimo
        status=0
        start=$EPOCHREALTIME
        load_file "$path" || status=1
        alive && keys alt+x && poll_until "$bound" sh -c "! kill -0 $app 2>/dev/null" || status=1
        echo "$path: chosen and Alt+X answered after $(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }') s"
        verdict "dialog on $(dirname "$path")" "$status"
    done
}

case_descriptors() {
    echo "== too few descriptors: ulimit -n 16"
    start_limited "-n 16"
    status=0
    start=$EPOCHREALTIME
    keys alt+s
    ended_or_dialog() { ! alive || dialog_active; }
    if poll_until "$bound" ended_or_dialog; then
        if alive; then
            echo "the dialog opened after $(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }') s"
            xdotool key Escape
            # With every descriptor taken the file may not open; then the load fails, as it should.
            load_file "$scratch/text/short.txt"
            echo "a load: title moving after $(until_title_moves "$main") s (never: the file could not be opened)"
            exit_program || status=1
        else
            echo "ended: $(tail -n3 "$scratch/perimo.log" | tr '\n' ' ')"
        fi
    else
        echo "neither a dialog nor an end within $bound s: hung"
        status=1
    fi
    verdict "ulimit -n 16" "$status"
}

cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(soak loads stopped wm-restart odd-files little-memory dialog descriptors)
for name in "${cases[@]}"; do
    declare -F "case_${name//-/_}" >/dev/null || { echo "soak.sh: no case named $name" >&2; exit 2; }
done
for name in "${cases[@]}"; do
    "case_${name//-/_}"
done

echo "== $failures case(s) not survived"
[ "$failures" -eq 0 ]
