# Stopping the window system for a while (kill -STOP, as a GPU reset, a slow frame, a debugger or
# a busy machine would) while the program runs a long text at Max, and checking what it did
# meanwhile. Sourced after measuring.sh; needs the sourcing script's step, fail, poll_until,
# alive, and read_position, which reads the program's title and sets title, position (where in
# the text it starts) and seen_at (when it was read).

moved_on() {
    local before=$title
    read_position && [ "$title" != "$before" ]
}

# check_pause SECONDS PID [MILLISECONDS]: stops the process for the given seconds. The program
# must live, its title must move again within a second of the resume (or the milliseconds given),
# and the text, judged two title changes later, must have gone on with the clock meanwhile: at least at the rate it ran before,
# less a quarter and half a second (ticks a busy machine loses), at most at Max's 2000 characters
# a second (a stopped compositor leaves the program more of the machine, so it may run faster
# than before, counted from when the read of the title before the pause began, since that title may
# be as old as the read is long, and give or take a tenth of a second, since a title is a refresh
# old when it is sent). A program that waited for the window system would be the pause behind.
check_pause() {
    local seconds=$1 pid=$2 within=${3:-1000} p0 t0 p1 t1 read_from rate resumed moved_ms least most
    read_position || fail "no title shows the text before the pause"
    p0=$position t0=$seen_at
    sleep 2
    read_from=$EPOCHREALTIME
    read_position || fail "no title shows the text before the pause"
    p1=$position t1=$seen_at
    rate=$(awk -v a="$p0" -v b="$p1" -v s="$t0" -v e="$t1" 'BEGIN { printf "%d", (b - a) / (e - s) }')
    [ "$rate" -ge 200 ] || fail "the text ran at $rate characters a second before the pause, not at Max"
    kill -STOP "$pid"
    sleep "$seconds"
    kill -CONT "$pid"
    resumed=$EPOCHREALTIME
    alive || fail "the program died while the window system was stopped for $seconds s"
    poll_until 10 moved_on || fail "the title stood still after the window system resumed"
    moved_ms=$(awk -v a="$resumed" -v b="$seen_at" 'BEGIN { printf "%d", (b - a) * 1000 }')
    # The first change may be the title the program sent just before the stop, which the window
    # system applies first when it resumes; the titles after it are sent after the resume.
    poll_until 10 moved_on && poll_until 10 moved_on ||
        fail "the title stood still after its first change since the resume"
    read -r least most < <(awk -v p="$p1" -v r="$rate" -v s="$t1" -v f="$read_from" \
        -v e="$seen_at" 'BEGIN { printf "%d %d\n", p + r * (e - s) * 3 / 4 - r / 2, p + 2000 * (e - f + 0.1) }')
    step "stopped $seconds s: the title moved $moved_ms ms after the resume, at character" \
        "$position; the clock puts it at $least to $most ($rate characters a second before)"
    alive || fail "the program died after the window system resumed from $seconds s"
    [ "$moved_ms" -le "$within" ] || fail "the title moved only $moved_ms ms after the resume"
    [ "$position" -ge "$least" ] && [ "$position" -le "$most" ] ||
        fail "the text is at character $position, not where the clock puts it"
}
