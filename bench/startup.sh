#!/usr/bin/env bash
# Start-up as a person sees it, against the least program of the same toolkit with one window:
# from starting the program until the window manager lists its window, stamped by the X server's
# change of the root window's _NET_CLIENT_LIST (bench/startup_clock.cpp), on an X server of its
# own with icewm.
#
#   startup.sh [RUNS] [PERIMO]     (7; the program of the bench build)
#
# e.g. an earlier commit's program, built in /tmp/before:
#   mkdir /tmp/before && git archive <commit> | tar -x -C /tmp/before &&
#   cmake -S /tmp/before -B /tmp/before/build -G Ninja -DCMAKE_BUILD_TYPE=Release \
#     -DBUILD_TESTING=OFF && cmake --build /tmp/before/build --target perimo &&
#   PERIMO_SKIP_WINDOWS=1 bench/startup.sh 7 /tmp/before/build/perimo
#
# - warm: after one start of each that is not counted, RUNS starts of each, the two taking turns
#   (the order swapped every run), so that a busy moment on the machine weighs on both alike;
#   medians and their ratio, target at most 1.2x; and the CPU time each program's main thread had
#   used when its window was listed, steadier than the time on a busy machine;
# - cold: the same after emptying the page cache before each start (`echo 3 >
#   /proc/sys/vm/drop_caches`, which needs root on a machine that allows it; said when not), three
#   runs each;
# - the about panel: from the click on its button until its pictures are drawn, the first showing
#   in a program and again (bench/about_panel_clock.cpp), medians of RUNS programs; a frame at
#   60 Hz is 16.7 ms;
# - the Windows build under wine64 against a bare Win32 window (bench/bare_win32_window.cpp), warm
#   and cold, unless PERIMO_SKIP_WINDOWS=1 or its packages cannot be installed.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
program=${2:+$(realpath "$2")}
if ! [[ $runs =~ ^[1-9][0-9]*$ ]] || { [ -n "$program" ] && ! [ -x "$program" ]; }; then
    echo "usage: ${0##*/} [RUNS] [PERIMO]" >&2
    exit 2
fi
cold_runs=3
source scripts/deps.sh
perimo_install_packages "${PERIMO_BUILD_PACKAGES[@]}" "${PERIMO_DESKTOP_BENCH_PACKAGES[@]}"
cmake --preset bench >/dev/null
cmake --build --preset bench --target perimo bare_qt_window startup_clock about_panel_clock >/dev/null
build=$PWD/build/bench
clock=$build/bench/startup_clock

# shellcheck source=SCRIPTDIR/loading_files.sh
source bench/loading_files.sh # median
# shellcheck source=SCRIPTDIR/../scripts/lib/desktop.sh
source scripts/lib/desktop.sh

can_drop_caches() { [ -w /proc/sys/vm/drop_caches ] && (echo 3 >/proc/sys/vm/drop_caches) 2>/dev/null; }
drop_caches() {
    sync
    echo 3 >/proc/sys/vm/drop_caches
}

# Seconds from starting the program (through the launcher, if any) until the window manager lists
# its window, and the seconds of CPU time its main thread had used by then. A start on a busy
# machine may be lost to a stray X error; one more try, then the run fails.
launcher=()
start_time() {
    "$clock" "${launcher[@]}" "$1" 2>>"$scratch/programs.log" ||
        "$clock" "${launcher[@]}" "$1" 2>>"$scratch/programs.log" || fail "no window listed for $1"
}

# Starts the two programs in turns, the order swapped every run; appends each figure to
# $scratch/NAME.KIND and the CPU time to $scratch/NAME.KIND.cpu. KIND is warm, or cold: the page
# cache emptied before each start.
in_turns() { # kind count name program name program
    local kind=$1 count=$2 run i seconds cpu report
    local names=("$3" "$5") programs=("$4" "$6")
    for ((run = 1; run <= count; run++)); do
        report=
        for i in $(((run + 1) % 2)) $((run % 2)); do
            [ "$kind" = warm ] || drop_caches
            read -r seconds cpu <<<"$(start_time "${programs[i]}")"
            echo "$seconds" >>"$scratch/${names[i]}.$kind"
            echo "$cpu" >>"$scratch/${names[i]}.$kind.cpu"
            report+=" ${names[i]} $seconds s"
        done
        step "$kind run $run:$report"
    done
}

# The two programs warm, after one start of each that brings them into the page cache, and cold
# where the page cache can be emptied.
compare() { # name program name program
    start_time "$2" >/dev/null
    start_time "$4" >/dev/null
    in_turns warm "$runs" "$@"
    if can_drop_caches; then
        in_turns cold "$cold_runs" "$@"
    fi
}

# The medians of a comparison and their ratio, against the target if one is given.
summary() { # kind name name [target]
    local kind=$1 program=$2 bare=$3 target=${4:-}
    local p b ratio verdict=
    p=$(median <"$scratch/$program.$kind")
    b=$(median <"$scratch/$bare.$kind")
    ratio=$(echo "scale=3; $p / $b" | bc)
    if [ -n "$target" ]; then
        verdict="  target <= ${target}x: $([ "$(echo "$ratio <= $target" | bc)" = 1 ] && echo met || echo MISSED)"
    fi
    printf '%-5s %s %.3f s, %s %.3f s (medians of %d): %.2fx%s\n' "$kind" "$program" "$p" "$bare" \
        "$b" "$(wc -l <"$scratch/$program.$kind")" "$ratio" "$verdict"
}

# The main threads' CPU time until their windows were listed, warm: medians and their ratio.
cpu_summary() { # name name
    local p b
    p=$(median <"$scratch/$1.warm.cpu")
    b=$(median <"$scratch/$2.warm.cpu")
    printf 'cpu   %s %.1f ms, %s %.1f ms (main thread until listed, warm, medians): %.2fx\n' "$1" \
        "$(echo "$p * 1000" | bc)" "$2" "$(echo "$b * 1000" | bc)" "$(echo "scale=3; $p / $b" | bc)"
}

report() { # name name [target]
    summary warm "$@"
    if [ -s "$scratch/$1.cold" ]; then
        summary cold "$1" "$2"
    else
        echo "cold  not measured: the page cache cannot be emptied here (writing /proc/sys/vm/drop_caches needs root on a machine that allows it)"
    fi
}

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
start_desktop
compare perimo "${program:-$build/perimo}" bare_qt_window "$build/bench/bare_qt_window"

panel=()
for ((run = 1; run <= runs; run++)); do
    panel+=("$(QT_QPA_PLATFORM=xcb QT_XCB_NO_MITSHM=1 "$build/bench/about_panel_clock" 2>>"$scratch/programs.log")") ||
        fail "the about panel's pictures were not drawn"
done
printf '%s\n' "${panel[@]}" | cut -d' ' -f1 >"$scratch/panel.first"
printf '%s\n' "${panel[@]}" | cut -d' ' -f2 >"$scratch/panel.again"

echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Start-up on Xvfb and icewm, from starting the program until the window manager lists its window:"
report perimo bare_qt_window 1.2
cpu_summary perimo bare_qt_window
printf 'about panel, click to pictures drawn (medians of %d programs): first %.1f ms, again %.1f ms; a frame is 16.7 ms: %s\n' \
    "$runs" "$(median <"$scratch/panel.first")" "$(median <"$scratch/panel.again")" \
    "$([ "$(echo "$(median <"$scratch/panel.first") <= 16.7" | bc)" = 1 ] && echo within || echo LATER)"

# The Windows build under Wine, in a session of its own.
if [ "${PERIMO_SKIP_WINDOWS:-0}" = 1 ] || ! (perimo_install_packages "${PERIMO_WINDOWS_PACKAGES[@]}"); then
    echo "Windows build: not measured (PERIMO_SKIP_WINDOWS=1, or Wine cannot be installed)"
    exit 0
fi
cmake --preset bench-windows-x86_64 >/dev/null
cmake --build --preset bench-windows-x86_64 --target perimo bare_win32_window >/dev/null
kill "$wm" "$xvfb_pid" 2>/dev/null || true
# shellcheck source=SCRIPTDIR/../scripts/lib/wine.sh
source scripts/lib/wine.sh
perimo_wine_session
wineserver -p # stays between the starts, as on a running Windows
windows=$PWD/build/bench-windows-x86_64
launcher=(wine)
compare perimo.exe "$windows/perimo.exe" bare_win32_window.exe "$windows/bench/bare_win32_window.exe"
echo "Start-up of the Windows build under $(wine --version), the same way:"
report perimo.exe bare_win32_window.exe
