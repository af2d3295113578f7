# For runs that measure the ticker from outside: a long text whose titles tell where in it they
# start, and the CPU time a process has used. Sourced; needs jq.

# A one-line text of 2 MB: full-width numbered fields of 8 characters ("０００００１２・"),
# so a title tells where in the text it starts. A second argument gives another number of fields.
long_text() {
    awk -v fields="${2:-87000}" 'BEGIN {
        split("０ １ ２ ３ ４ ５ ６ ７ ８ ９", digit, " ")
        for (i = 0; i < fields; ++i) {
            n = sprintf("%07d", i)
            for (j = 1; j <= 7; ++j) printf "%s", digit[substr(n, j, 1) + 1]
            printf "・"
        }
        printf "\n"
    }' >"$1"
    chmod 644 "$1"
}
# Character position in the long text where the title starts.
position_of() {
    jq -rn --arg t "$1" '$t | explode as $c | ($c | index([12539])) as $k
        | ($c[$k + 1:$k + 8] | map(. - 65296) | reduce .[] as $d (0; . * 10 + $d)) as $n
        | 8 * $n - 1 - $k'
}
# CPU seconds a process's threads have used so far, to the nanosecond (the scheduler's own count;
# /proc/PID/stat counts in ticks of 10 ms, too coarse for a program that uses a percent of a core).
cpu_of() {
    # A thread may end between naming its file and reading it.
    { cat /proc/"$1"/task/*/schedstat 2>/dev/null || true; } |
        awk '{ sum += $1 } END { printf "%.6f", sum / 1e9 }'
}
