#!/usr/bin/env bash
# What the ticker costs the desktop: CPU time of the program, the X server (Xvfb) and the window
# manager (icewm) over 10 s of a run at 180 ms and then at Max, in one session, and the characters
# a second the text moves at Max, read from the titles themselves.
#
#   desktop_cost.sh PERIMO
set -euo pipefail

perimo=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/../scripts/lib/desktop.sh"
source "$here/../scripts/lib/measuring.sh"
seconds=10

# Runs for the measured time; prints "program server manager characters-a-second".
measure() {
    local before=() after=() pid first last start
    for pid in "$app" "$xvfb_pid" "$wm"; do
        before+=("$(cpu_of "$pid")")
    done
    first=$(position_of "$(title_of "$main")")
    start=$EPOCHREALTIME
    sleep "$seconds"
    last=$(position_of "$(title_of "$main")")
    local elapsed
    elapsed=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }')
    for pid in "$app" "$xvfb_pid" "$wm"; do
        after+=("$(cpu_of "$pid")")
    done
    awk -v e="$elapsed" -v c="$((last - first))" \
        -v p="${after[0]} ${before[0]}" -v x="${after[1]} ${before[1]}" -v w="${after[2]} ${before[2]}" '
        function used(pair, parts) { split(pair, parts, " "); return parts[1] - parts[2] }
        BEGIN { printf "%.3f %.3f %.3f %.1f\n", used(p), used(x), used(w), c / e }'
}

row() {
    local name=$1 program=$2 server=$3 manager=$4 rate=$5
    awk -v n="$name" -v p="$program" -v x="$server" -v w="$manager" -v r="$rate" -v s="$seconds" '
        BEGIN { printf "%-8s %8.1f%% %8.1f%% %8.1f%% %8.1f%% %10.0f\n", n, 100 * p / s, 100 * x / s,
                100 * w / s, 100 * (p + x + w) / s, r }'
}

# In a folder of its own: the file dialog goes on watching the folder it opened from, and the
# session's logs change all the time.
mkdir "$scratch/text"
long_text "$scratch/text/long.txt"
start_desktop
start_perimo

# The speed target for 180 ms, then the text; then Tab and Home take the speed bar to Max.
click_twips $((30 + 1290 + 120)) $((1080 + 110))
start_spy "$main"
load_until_running "$main" "$scratch/text/long.txt"
kill "$spy_pid"
read -r p180 x180 w180 r180 < <(measure)
keys Tab Home
sleep 1
read -r pmax xmax wmax rmax < <(measure)

echo "CPU over ${seconds} s of a run, a share of one core each:"
printf "%-8s %9s %9s %9s %9s %10s\n" speed program "X server" "window m." total "chars/s"
row "180 ms" "$p180" "$x180" "$w180" "$r180"
row "Max" "$pmax" "$xmax" "$wmax" "$rmax"
awk -v a="$pmax $xmax $wmax" -v b="$p180 $x180 $w180" -v r="$rmax" -v s="$seconds" '
    function sum(list, parts) { split(list, parts, " "); return parts[1] + parts[2] + parts[3] }
    BEGIN {
        ratio = sum(a) / sum(b)
        printf "Max against 180 ms, all three together: %.1fx (target: at most 2.5x) %s\n", ratio,
            (ratio <= 2.5 ? "met" : "MISSED")
        split(a, max, " "); split(b, slow, " ")
        own = max[1] / slow[1]
        printf "Max against 180 ms, the program alone: %.1fx (target: at most 2x) %s\n", own,
            (own <= 2 ? "met" : "MISSED")
        printf "characters a second at Max: %.0f = %.3f of 2000 (target: at least 0.99) %s\n", r,
            r / 2000, (r / 2000 >= 0.99 ? "met" : "MISSED")
        off = r / 2000 - 1
        printf "position after %d s at Max: %+.1f%% of where the clock says (target: within 1%%) %s\n",
            s, 100 * off, (off * off <= 0.0001 ? "met" : "MISSED")
    }'

# The compositor's share on a Wayland desktop, where its tools are installed.
if command -v sway >/dev/null && command -v wtype >/dev/null; then
    echo "sway's CPU over ${seconds} s of a run, a share of one core:"
    printf "%-15s %9s %9s %9s %10s\n" "" "180 ms" Max ratio "chars/s"
    "$here/compositor_cost.sh" "$perimo" | grep '^sway, '
fi
