#!/usr/bin/env bash
# Loading in the real program as a person sees it, against iconv, for 64 MiB each of Windows-31J,
# EUC-JP, UTF-8 and ISO-2022-JP: from the Return that closes the open-file dialog to the first
# new title, taken from the X server's change event (xprop -spy) on an X server of its own (Xvfb
# and icewm), against `iconv -f ENC -t UTF-16LE FILE >/dev/null`, iconv decoding on one core to
# UTF-16 as the title takes it. Each load is the first in a program started afresh, with the
# speed set to Max so that the first title comes a millisecond after the load; a second load of
# the same file in the same program ("again") is shown beside it. Runs alternate (iconv, then
# each build, the builds' order swapped every run) so that a busy moment on the machine weighs on
# all alike; each figure is the median of the runs. The files are read once before the runs, so
# every load and iconv find them in the page cache. Given an earlier build as well, the script
# measures both side by side.
#
# A second reference keeps its output as the program keeps its text: iconv writing the same
# UTF-16 into memory (a file in /dev/shm, removed after each run) after three idle seconds, so
# that both pay for new memory. The first load's target against it is at most 1.0x.
#
#   end_to_end_loading.sh PERIMO [PERIMO_BEFORE] [RUNS]     (RUNS 5; scripts/bench runs it)
#
# e.g. with a build of the earlier commit in build/before:
#   git worktree add /tmp/before <commit> && cmake -S /tmp/before -B build/before -G Ninja \
#     -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF && cmake --build build/before --target perimo
#   bench/end_to_end_loading.sh build/bench/perimo build/before/perimo 7
# and with this build alone, for three runs: end_to_end_loading.sh build/bench/perimo "" 3
#
# With PERIMO_BENCH_LOADING naming perimo_bench_loading (scripts/bench sets it), each run also
# times the first touch of as much new memory as the file's text takes in UTF-8, after three idle
# seconds as a first load comes after the program's start: a cost the program cannot avoid, since
# the text must be somewhere, and one iconv never pays, since it keeps none of what it writes. On
# a virtual machine whose host takes back the memory its guest frees, it is most of the gap
# between a first load and one "again".
set -euo pipefail

usage() {
    echo "usage: ${0##*/} PERIMO [PERIMO_BEFORE] [RUNS]" >&2
    exit 2
}
if [ $# -lt 1 ] || [ $# -gt 3 ]; then usage; fi
runs=${3:-5}
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then usage; fi
builds=()
programs=()
for program in "$1" "${2:-}"; do
    [ -n "$program" ] || continue
    if ! [ -f "$program" ] || ! [ -x "$program" ]; then
        echo "${0##*/}: not a program: $program" >&2
        exit 2
    fi
    programs+=("$(realpath "$program")")
done
if [ ${#programs[@]} -eq 2 ]; then builds=(after before); else builds=(perimo); fi

# shellcheck source=SCRIPTDIR/../scripts/lib/desktop.sh
source "$(dirname "$0")/../scripts/lib/desktop.sh"
# A program start or a load on a busy machine can take many seconds; only a fault takes a minute.
bound=60

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

# shellcheck source=SCRIPTDIR/loading_files.sh
source "$(dirname "$0")/loading_files.sh"
targets=(1.0 1.0 1.0 1.2)
kept_target=1.0
make_loading_files "$scratch"
fresh_memory=${PERIMO_BENCH_LOADING:-}
[ -z "$fresh_memory" ] || fresh_memory=$(realpath "$fresh_memory")

start_desktop

lines_at_least() { [ "$(wc -l <"$2")" -ge "$1" ]; }

# Seconds from the Return that closes the dialog to the first new title.
load_once() {
    keys alt+s
    wait_until "open-file dialog opening" dialog_active
    local dialog spy="$scratch/titles.log" watcher pressed
    dialog=$(active_window_of_app)
    xdotool mousemove $((screen_w - 1)) $((screen_h / 2))
    xdotool type --delay 20 "$1"
    # The timers stopped when the dialog opened; from here each title the window takes is new.
    (stdbuf -oL xprop -spy -id "$main" _NET_WM_NAME | while IFS= read -r title; do
        printf '%s %s\n' "$EPOCHREALTIME" "${title:0:60}"
    done) >"$spy" 2>/dev/null &
    watcher=$!
    wait_until "title watcher start" test -s "$spy"
    # The dialog may be gone altogether by the time it is asked about.
    dialog_closed() { ! xwininfo -id "$dialog" 2>/dev/null | grep -q 'Map State: IsViewable'; }
    # A Return while the name completion pops up only closes the popup; the one that closes the
    # dialog counts.
    for _ in 1 2 3; do
        pressed=$EPOCHREALTIME
        xdotool key Return
        poll_until 3 dialog_closed && break
    done
    dialog_closed || fail "the open-file dialog stayed open after three Returns (a typed key lost?)"
    wait_until "the first frame" lines_at_least 2 "$spy"
    local shown
    shown=$(sed -n 2p "$spy" | cut -d' ' -f1)
    pkill -P "$watcher" 2>/dev/null || true
    wait "$watcher" 2>/dev/null || true
    rm -f "$spy"
    echo "$shown - $pressed" | bc
}

# A fresh process of the given program at Max loads the file twice; sets first and again to the
# two loads' seconds.
loads_in_fresh_program() {
    perimo=$1
    # shellcheck disable=SC2119  # no environment of its own
    start_perimo
    click_twips $((30 + 960 + 150)) $((1110 + 110)) # "Max": 1 ms
    first=$(load_once "$2")
    again=$(load_once "$2")
    kill "$app"
    wait "$app" 2>/dev/null || true
    # Ended here, so the cleanup has nothing of it left to end.
    pids=("${pids[@]:0:${#pids[@]}-1}")
}

# MiB of UTF-8 the file's text takes.
text_mebibytes() {
    echo $((($(iconv -f "$2" -t UTF-8 "$1" 2>/dev/null | wc -c) + (1 << 20) - 1) >> 20))
}

for i in "${!loading_files[@]}"; do
    file=$scratch/${loading_files[i]}
    cat "$file" >/dev/null
    text=$(text_mebibytes "$file" "${loading_encodings[i]}")
    for ((run = 1; run <= runs; run++)); do
        seconds=$(iconv_time "$file" "${loading_encodings[i]}")
        echo "$seconds" >>"$scratch/${loading_files[i]}.iconv"
        printf -v report 'iconv %.3f s' "$seconds"
        seconds=$(iconv_kept_time "$file" "${loading_encodings[i]}")
        echo "$seconds" >>"$scratch/${loading_files[i]}.kept"
        printf -v report '%s, kept %.3f s' "$report" "$seconds"
        if [ -n "$fresh_memory" ]; then
            sleep 3
            seconds=$("$fresh_memory" --fresh-memory-time "$text")
            echo "$seconds" >>"$scratch/${loading_files[i]}.fresh"
            printf -v report '%s, %d MiB of new memory %.3f s' "$report" "$text" "$seconds"
        fi
        order=("${!programs[@]}")
        [ ${#order[@]} = 1 ] || [ $((run % 2)) = 1 ] || order=(1 0)
        for b in "${order[@]}"; do
            loads_in_fresh_program "${programs[b]}" "$file"
            echo "$first" >>"$scratch/${loading_files[i]}.${builds[b]}.first"
            echo "$again" >>"$scratch/${loading_files[i]}.${builds[b]}.again"
            printf -v report '%s, %s %.3f s (again %.3f s)' "$report" "${builds[b]}" "$first" "$again"
        done
        step "${loading_names[i]} run $run: $report"
    done
done

echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
verdict() { [ "$(echo "$1 <= $2" | bc)" = 1 ] && echo met || echo MISSED; }
printf '%-12s %-7s %9s %11s %11s %9s  %-21s %s\n' "64 MiB" build iconv "iconv kept" "first load" \
    again "first / iconv" "first / iconv kept"
for i in "${!loading_files[@]}"; do
    base=$scratch/${loading_files[i]}
    reference=$(median <"$base.iconv")
    kept=$(median <"$base.kept")
    for ((b = ${#builds[@]} - 1; b >= 0; b--)); do # the earlier build first
        first=$(median <"$base.${builds[b]}.first")
        ratio=$(echo "scale=3; $first / $reference" | bc)
        kept_ratio=$(echo "scale=3; $first / $kept" | bc)
        printf '%-12s %-7s %7.3f s %9.3f s %9.3f s %7.3f s %6.3f x <= %s %-6s %6.3f x <= %s %s\n' \
            "${loading_names[i]}" "${builds[b]}" "$reference" "$kept" "$first" \
            "$(median <"$base.${builds[b]}.again")" "$ratio" "${targets[i]}" \
            "$(verdict "$ratio" "${targets[i]}")" "$kept_ratio" "$kept_target" \
            "$(verdict "$kept_ratio" "$kept_target")"
    done
done
if [ -n "$fresh_memory" ]; then
    echo "New memory for the text, touched after three idle seconds (medians):"
    for i in "${!loading_files[@]}"; do
        printf '  %-12s %3d MiB %7.3f s\n' "${loading_names[i]}" "$(text_mebibytes "$scratch/${loading_files[i]}" \
            "${loading_encodings[i]}")" "$(median <"$scratch/${loading_files[i]}.fresh")"
    done
fi
