#!/usr/bin/env bash
# What the ticker costs the desktop: CPU time of the program, the X server (Xvfb) and the window
# manager (icewm) over 10 s of a run at 180 ms and then at Max, and the characters a second the
# text moves at Max, read from the titles themselves. Each round is a session of its own; the
# figures printed are the medians of the rounds (3 unless PERIMO_BENCH_ROUNDS says), with the
# load average before and after, as other work on the machine moves them.
#
#   desktop_cost.sh PERIMO
set -euo pipefail

perimo=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
seconds=10

if [ "${2:-}" != --round ]; then
    rounds=${PERIMO_BENCH_ROUNDS:-3}
    echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
    results=$(for ((i = 0; i < rounds; ++i)); do "$0" "$perimo" --round; done)
    echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
    awk -v s="$seconds" -v n="$rounds" '
        function median(column, values, i, j, t, count) {
            for (i = 1; i <= NR; ++i) values[i] = figure[i, column]
            count = NR
            for (i = 2; i <= count; ++i)  # insertion sort: mawk has no asort
                for (j = i; j > 1 && values[j - 1] > values[j]; --j) {
                    t = values[j]; values[j] = values[j - 1]; values[j - 1] = t
                }
            return count % 2 ? values[(count + 1) / 2] : (values[count / 2] + values[count / 2 + 1]) / 2
        }
        function row(name, first, p, x, w) {
            p = median(first); x = median(first + 1); w = median(first + 2)
            printf "%-8s %8.1f%% %8.1f%% %8.1f%% %8.1f%% %10.0f\n", name, 100 * p / s, 100 * x / s,
                100 * w / s, 100 * (p + x + w) / s, median(first + 3)
        }
        {
            for (i = 1; i <= NF; ++i) figure[NR, i] = $i
            figure[NR, 9] = ($5 + $6 + $7) / ($1 + $2 + $3)  # all three, Max against 180 ms
            figure[NR, 10] = $5 / $1                         # the program alone
            rounds = rounds sprintf(" %.1fx/%.1fx", figure[NR, 9], figure[NR, 10])
        }
        END {
            printf "CPU over %d s of a run, a share of one core each, median of %d rounds:\n", s, n
            printf "%-8s %9s %9s %9s %9s %10s\n", "speed", "program", "X server", "window m.", "total", "chars/s"
            row("180 ms", 1); row("Max", 5)
            printf "ratios in each round (all three/program):%s\n", rounds
            ratio = median(9); own = median(10); r = median(8)
            # Different amounts of work (a title a refresh against one in 180 ms), so no target:
            # the cost of a title is judged against the least client, by title_cost.sh.
            printf "Max against 180 ms: all three together %.1fx, the program alone %.1fx\n", ratio, own
            printf "characters a second at Max: %.0f = %.3f of 2000 (target: at least 0.99) %s\n", r,
                r / 2000, (r / 2000 >= 0.99 ? "met" : "MISSED")
            off = r / 2000 - 1
            printf "position after %d s at Max: %+.1f%% of where the clock says (target: within 1%%) %s\n",
                s, 100 * off, (off * off <= 0.0001 ? "met" : "MISSED")
        }' <<<"$results"

    # The compositor's share on a Wayland desktop, where its tools are installed.
    if command -v sway >/dev/null && command -v wtype >/dev/null; then
        echo "sway's CPU over ${seconds} s of a run, a share of one core:"
        printf "%-15s %9s %9s %9s %10s\n" "" "180 ms" Max ratio "chars/s"
        "$here/compositor_cost.sh" "$perimo" | grep '^sway, '
    fi
    exit 0
fi

# One round: prints "program server manager characters-a-second" at 180 ms and then at Max.
source "$here/../scripts/lib/desktop.sh"
source "$here/../scripts/lib/measuring.sh"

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
        BEGIN { printf "%.6f %.6f %.6f %.1f\n", used(p), used(x), used(w), c / e }'
}

trap 'cleanup; rm -rf "${text:-}"' EXIT
start_desktop_running_long_text
read -r p180 x180 w180 r180 < <(measure)
# Tab and Home take the speed bar to Max.
keys Tab Home
sleep 1
read -r pmax xmax wmax rmax < <(measure)

echo "$p180 $x180 $w180 $r180 $pmax $xmax $wmax $rmax"
