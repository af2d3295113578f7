# The processes a session starts, a scratch folder, and waiting for what they do. Sourced;
# whatever the sourcing script puts in pids and scratch goes when it exits. wait_until needs the
# sourcing script's bound (seconds) and fail.
scratch=$(mktemp -d)
pids=()

# A process ended, or a zombie left for its parent to reap.
gone() { ! ps -o stat= -p "$1" | grep -qv Z; }
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    # What is not the script's own child (a compositor under its D-Bus session, the bus) may take
    # a while to end; what does not end within ten seconds is ended at once.
    for pid in "${pids[@]}"; do
        poll_until 10 gone "$pid" || kill -KILL "$pid" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

step() { echo "${0##*/}: $*"; }
# A test that cannot run here says why and ends with the code ctest counts as skipped.
skip() {
    echo "${0##*/}: SKIPPED: $*"
    exit 77
}
# The logs the session wrote (only their last lines, when a number is given), for the one reading
# a failure.
show_logs() {
    local log
    for log in "$scratch"/*.log; do
        [ -e "$log" ] || continue
        if [ $# -gt 0 ]; then tail -n "$1" "$log"; else cat "$log"; fi |
            sed "s/^/$(basename "$log" .log): /" >&2
    done
}

# Runs the command until it succeeds, for at most the given seconds.
poll_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}
# The same with the generous bound, failing with the description.
wait_until() {
    local what=$1
    shift
    poll_until "$bound" "$@" || fail "$what did not happen within $bound s"
}
