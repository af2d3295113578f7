#!/usr/bin/env bash
# What one title costs the desktop at Max, against the least any X11 client can pay to show the
# same titles: Xvfb and icewm at 1600x900, a 2 MB one-line text, the program at Max and a client
# of a few dozen lines of Xlib (least_x11_titles.c, built here) that sets _NET_WM_NAME and
# WM_NAME at the same number of titles a second, of the same length, moving the same number of
# characters each. They take turns of 10 s (the program stopped while the client runs), three
# times each, so load from elsewhere on the machine falls on both alike. Prints titles a second,
# the title length, the CPU time of each process in ticks of 1/100 s, the cost of a title and the
# ratio of the medians of each side's turns: now and then the X server alone takes several times
# its usual time for a turn, the program's or the client's alike, and one such turn must not
# decide (the ratio of all the turns' sums is printed beside it). Then, where sway is installed, the same for the program natively on sway beside a least
# Wayland client (title_cost_sway.sh).
#
#   title_cost.sh PERIMO
set -euo pipefail

perimo=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
seconds=${PERIMO_BENCH_SECONDS:-10}
rounds=${PERIMO_BENCH_ROUNDS:-3}
source "$here/../scripts/lib/desktop.sh"
source "$here/../scripts/lib/measuring.sh"
screen_w=1600
screen_h=900

client="$scratch/least_x11_titles"
cc -O2 -o "$client" "$here/least_x11_titles.c" -lX11

# One turn of the given process and window: "titles program-or-client server manager", CPU in
# ticks. The counter reads no property, and counts in both turns alike.
turn() {
    local before=() after=() pid titles
    for pid in "$1" "$xvfb_pid" "$wm"; do before+=("$(cpu_of "$pid")"); done
    titles=$("$client" count "$2" "$seconds")
    for pid in "$1" "$xvfb_pid" "$wm"; do after+=("$(cpu_of "$pid")"); done
    awk -v n="$titles" -v a="${after[*]}" -v b="${before[*]}" 'BEGIN {
        split(a, x, " "); split(b, y, " ")
        printf "%d %.1f %.1f %.1f\n", n, 100 * (x[1] - y[1]), 100 * (x[2] - y[2]), 100 * (x[3] - y[3])
    }'
}

program_turn() {
    local first start last
    kill -CONT "$app"
    sleep 1
    first=$(position_of "$(title_of "$main")")
    start=$EPOCHREALTIME
    read -r titles p x w < <(turn "$app" "$main")
    last=$(position_of "$(title_of "$main")")
    kill -STOP "$app"
    rate=$(awk -v c="$((last - first))" -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", c / (b - a) }')
    printf "%-8s %7d %9.1f %9.1f %9.1f %9.1f %9.3f %9s\n" program "$titles" "$p" "$x" "$w" \
        "$(echo "$p + $x + $w" | bc)" "$(echo "scale=6; ($p + $x + $w) / $titles" | bc)" "$rate"
    program_titles+=("$titles") program_ticks+=("$(echo "$p + $x + $w" | bc)") rates+=("$rate")
}

client_turn() {
    local id step
    # As many titles a second as the program's last turn showed, each as long as its titles and
    # as many characters on from the last.
    step=$(awk -v c="$rate" -v n="$titles" -v s="$seconds" 'BEGIN { printf "%d", c * s / n + 0.5 }')
    rm -f "$scratch/client"
    "$client" run "$text/long.txt" "$(echo "scale=3; $titles / $seconds" | bc)" "$length" "$step" \
        $((seconds + 3)) "$width" "$height" >"$scratch/client" &
    local pid=$!
    wait_until "the least client's window" test -s "$scratch/client"
    id=$(head -n1 "$scratch/client")
    wait_until "the least client's window framed" framed "$id"
    sleep 1
    read -r titles p x w < <(turn "$pid" "$id")
    wait "$pid"
    printf "%-8s %7d %9.1f %9.1f %9.1f %9.1f %9.3f %9s\n" client "$titles" "$p" "$x" "$w" \
        "$(echo "$p + $x + $w" | bc)" "$(echo "scale=6; ($p + $x + $w) / $titles" | bc)" "step $step"
    client_titles+=("$titles") client_ticks+=("$(echo "$p + $x + $w" | bc)")
}

trap 'kill -CONT "${app:-}" 2>/dev/null; cleanup; rm -rf "${text:-}"' EXIT
start_desktop_running_long_text
# Tab and Home take the speed bar to Max.
keys Tab Home
sleep 1
title=$(title_of "$main")
length=${#title}
read -r width height < <(xwininfo -id "$main" | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w, h }')
kill -STOP "$app"

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "titles of $length characters at Max, turns of $seconds s; CPU in ticks of 1/100 s"
printf "%-8s %7s %9s %9s %9s %9s %9s %9s\n" "" titles "itself" "X server" "window m." total \
    "a title" "chars/s"
program_titles=() program_ticks=() client_titles=() client_ticks=() rates=()
for ((round = 1; round <= rounds; ++round)); do
    program_turn
    client_turn
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v pt="${program_titles[*]}" -v pk="${program_ticks[*]}" -v ct="${client_titles[*]}" \
    -v ck="${client_ticks[*]}" -v r="${rates[*]}" -v s="$seconds" '
function median(v, n,    i, j, t, w) {
    for (i = 1; i <= n; ++i) w[i] = v[i]
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && w[j - 1] > w[j]; --j) { t = w[j]; w[j] = w[j - 1]; w[j - 1] = t }
    return n % 2 ? w[(n + 1) / 2] : (w[n / 2] + w[n / 2 + 1]) / 2
}
BEGIN {
    n = split(pt, a, " "); split(pk, b, " "); split(ct, c, " "); split(ck, d, " "); split(r, e, " ")
    for (i = 1; i <= n; ++i) {
        P += a[i]; Q += b[i]; C += c[i]; D += d[i]; R += e[i] / n
        program[i] = b[i] / a[i]; client[i] = d[i] / c[i]
    }
    printf "characters a second at Max: %.0f = %.3f of 2000 (target: at least 0.99) %s\n", R,
        R / 2000, (R / 2000 >= 0.99 ? "met" : "MISSED")
    printf "titles a second: program %.1f, least client %.1f\n", P / (n * s), C / (n * s)
    printf "a title, program + X server + window manager, all turns: %.4f ticks; least client: %.4f ticks (%.2fx)\n", Q / P, D / C, (Q / P) / (D / C)
    printf "a title, the median turn: program %.4f ticks, least client %.4f ticks\n", median(program, n), median(client, n)
    q = median(program, n) / median(client, n)
    printf "the program'\''s titles cost %.2fx the least client'\''s (target: at most 1.0x) %s\n", q,
        (q <= 1 ? "met" : "MISSED")
}'

# The same on sway, natively, where it is installed.
if command -v sway >/dev/null && command -v wtype >/dev/null; then
    "$here/title_cost_sway.sh" "$perimo"
fi
