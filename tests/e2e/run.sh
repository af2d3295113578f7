#!/usr/bin/env bash
# Drives the real program in a real X server with a window manager that has a taskbar, only as a
# person would: access keys, clicks at the laid-out positions, a path typed into the open-file
# dialog, a file named on the command line and one dragged from another program. Titles come from
# the window system, geometry from the window manager.
#
#   run.sh PERIMO FIXTURES DRAG_SOURCE
set -euo pipefail

perimo=$(realpath "$1")
fixtures=$(realpath "$2")
drag_source=$(realpath "$3")
source "$(dirname "$0")/../../scripts/lib/desktop.sh"

# --- the command line, before there is any display ----------------------------------------------
# Help and the version need neither a display nor Qt's platform plugin (a platform that does not
# exist would end the program); an unknown option is a usage error.
step "--help, --version and an unknown option without a display"
options_run() {
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=no-such-platform "$perimo" "$@" \
        >"$scratch/out" 2>"$scratch/err" || status=$?
    out=$(cat "$scratch/out")
    err=$(cat "$scratch/err")
}
options_run --version
[ "$status" -eq 0 ] && grep -Eqx 'perimo [0-9.]+' <<<"$out" && [ -z "$err" ] ||
    fail "--version: status $status, output \"$out\", errors \"$err\""
options_run --help notes.txt
[ "$status" -eq 0 ] && grep -q '^Usage: perimo ' <<<"$out" && grep -q 'several files, the first' <<<"$out" &&
    [ -z "$err" ] || fail "--help: status $status, output \"$out\", errors \"$err\""
options_run --no-such-option
[ "$status" -eq 2 ] && [ -z "$out" ] && [ "$(head -n1 <<<"$err")" = "perimo: unrecognized option '--no-such-option'" ] &&
    grep -q '^Usage: perimo ' <<<"$err" || fail "an unknown option: status $status, output \"$out\", errors \"$err\""

start_desktop

# The frames seen must come in the order of the text's frames, ending at the resting title; two
# timers tick together, so some frames pass faster than the watcher reads them.
check_frames() {
    local window=$1 resting=$2 text=$3
    local expected=() i
    for ((i = 0; i < ${#text}; i++)); do
        expected+=("${text:i}")
    done
    expected+=("$resting")
    mapfile -t seen < <(spied_titles "$window" | sed '1{/^'"$resting"'$/d}')
    local next=0 title matched=0
    for title in "${seen[@]}"; do
        while [ "$next" -lt "${#expected[@]}" ] && [ "${expected[next]}" != "$title" ]; do
            next=$((next + 1))
        done
        [ "$next" -lt "${#expected[@]}" ] ||
            fail "title \"$title\" out of order or not a frame of the text; seen: ${seen[*]}"
        next=$((next + 1))
        matched=$((matched + 1))
    done
    [ "${#seen[@]}" -gt 0 ] && [ "${seen[-1]}" = "$resting" ] || fail "the run did not end at \"$resting\": ${seen[*]}"
    [ "$matched" -ge $(((${#expected[@]} + 3) / 4)) ] ||
        fail "too few frames seen (${matched} of ${#expected[@]}): ${seen[*]}"
    step "$matched of ${#expected[@]} frames seen in order, ending at \"$resting\""
}
# --- the program -------------------------------------------------------------------------------
text="日本語のテキストペリモ～①"  # tests/fixtures/shift_jis.txt, lines joined

step "start-up: title, centring, size"
start_perimo
client=$(xwininfo -id "$main" | sed -n 's/^ *Width: *//p;s/^ *Height: *//p' | tr '\n' x)
[ "$client" = "$((3030 / 15))x$((2880 / 15))x" ] || fail "client area $client, expected 202x192"
# The title bar's height is known only once the window manager has framed the window, after the
# load placed it by an estimate; so the centre down may be a few pixels off.
centred() {
    read -r left top width height <<<"$(outer_geometry "$main")"
    near "$((left + width / 2))" "$((screen_w / 2))" 1 && near "$((top + height / 2))" "$((screen_h / 2))" 4
}
wait_until "main window centred on the screen" centred
step "outer geometry $left $top $width $height"

step "about panel: Alt+V twice"
# The top stays through both changes of height; the first may still settle the frame estimate.
keys alt+v
wait_until "window growing to 4600 twips" sh -c "[ \$(xwininfo -id $main | sed -n 's/^ *Height: *//p') -gt 200 ]"
read -r _ top_tall _ height <<<"$(outer_geometry "$main")"
expect_near "outer height with the about panel" "$height" $((4600 / 15)) 2
expect_near "top after growing" "$top_tall" "$top" 4
keys alt+v
wait_until "window shrinking to 3250 twips" sh -c "[ \$(xwininfo -id $main | sed -n 's/^ *Height: *//p') -lt 250 ]"
read -r _ top_short _ height <<<"$(outer_geometry "$main")"
expect_near "outer height without the about panel" "$height" $((3250 / 15)) 2
expect_near "top after shrinking" "$top_short" "$top_tall" 0

step "speed target at 1290 twips (180 ms), then a Shift_JIS file"
click_twips $((30 + 1290 + 120)) $((1080 + 110))
start_spy "$main"
load_until_running "$main" "$fixtures/shift_jis.txt"
wait_until "the run ending at ペリモ" run_ended "$main" "ペリモ"
kill "$spy_pid"
check_frames "$main" "ペリモ" "$text"

step "drag and drop from another program: a local file, then a web address"
# Drags the URL from a window of the drag source onto the main window and lets go there, once the
# main window has answered; sets over and dropped to what the source saw it do, and drag_pid to
# the drag source, which goes on running as a file manager would.
drag_to_main() {
    local url=$1 wanted=$2 window x
    env LSAN_OPTIONS="suppressions=$lib_dir/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
        QT_QPA_PLATFORM=xcb "$drag_source" "$url" >"$scratch/drag.out" 2>"$scratch/drag.log" &
    drag_pid=$!
    pids+=("$drag_pid")
    drag_window() { xdotool search --onlyvisible --pid "$drag_pid" --name '^drag source$'; }
    wait_until "the drag source's window" drag_window
    window=$(drag_window | head -n1)
    xdotool mousemove --sync --window "$window" 80 80 mousedown 1
    # Past the distance that starts a drag, then over to the main window in a few steps.
    xdotool mousemove --sync --window "$window" 100 100
    for x in 700 600 500; do
        xdotool mousemove --sync "$x" 400
    done
    # The main window answers each position; Qt's drag source says when it takes the drag.
    xdotool mousemove --sync --window "$main" 100 126
    xdotool mousemove --sync --window "$main" 104 128
    if [ "$wanted" = taken ]; then
        wait_until "the main window taking the drag" grep -q '^over: ' "$scratch/drag.out"
    else
        xdotool mousemove --sync --window "$main" 108 130
    fi
    xdotool mouseup 1
    wait_until "the drag ending" grep -q '^dropped: ' "$scratch/drag.out"
    over=$(sed -n 's/^over: //p' "$scratch/drag.out" | tail -n1)
    dropped=$(sed -n 's/^dropped: //p' "$scratch/drag.out")
}
start_spy "$main"
drag_to_main "file://$fixtures/shift_jis.txt" taken
# Offered a move, the program copies: the file stays where it was.
[ "$dropped" = copy ] || fail "the main window took the file as \"$dropped\", expected a copy"
wait_until "a run starting from the dropped file" run_started "$main"
wait_until "the run ending at ペリモ" run_ended "$main" "ペリモ"
kill "$spy_pid"
stop_drag_source() { kill "$drag_pid" && wait "$drag_pid" 2>/dev/null || true; }
stop_drag_source
check_frames "$main" "ペリモ" "$text"
start_spy "$main"
drag_to_main "https://example.invalid/notes.txt" refused
[ -z "$over" ] && [ "$dropped" = none ] ||
    fail "the main window took a web address (over it: \"$over\", dropped: \"$dropped\")"
! poll_until 2 run_started "$main" || fail "a refused drop started a run: $(spied_titles "$main")"
kill "$spy_pid"
stop_drag_source

step "strip window: Alt+Z"
keys alt+z
wait_until "strip window appearing titled ペリモ ウインドウ" window_titled "ペリモ ウインドウ"
strip=$(window_titled "ペリモ ウインドウ")
wait_until "strip window framed by the window manager" framed "$strip"
title_is "$main" "ペリモ" || fail "main window title \"$(title_of "$main")\", expected ペリモ"
strip_at_top_left() { [ "$(outer_geometry "$strip" | cut -d' ' -f1-3)" = "0 0 $screen_w" ]; }
wait_until "strip window at the top left, as wide as the screen" strip_at_top_left
start_spy "$strip"
load_until_running "$strip" "$fixtures/shift_jis.txt"
wait_until "the strip run ending at ペリモ ウインドウ" run_ended "$strip" "ペリモ ウインドウ"
kill "$spy_pid"
check_frames "$strip" "ペリモ ウインドウ" "$text"
title_is "$main" "ペリモ" || fail "main window title moved during the strip run"

step "window manager killed and started anew: both windows keep their places"
main_place=$(outer_geometry "$main")
old_frame=$(parent_of "$strip")
restart_window_manager
framed_anew() {
    local parent
    parent=$(parent_of "$1")
    [ -n "$parent" ] && [ "$parent" != "$old_frame" ] && [ "$parent" != "$root" ]
}
wait_until "the new window manager framing the strip window" framed_anew "$strip"
wait_until "strip window back at the top left, as wide as the screen" strip_at_top_left
main_in_place() { [ "$(outer_geometry "$main")" = "$main_place" ]; }
wait_until "main window back at $main_place" main_in_place

step "exit: Alt+X"
keys alt+x
# Ended: gone, or a zombie waiting to be reaped.
app_gone() { ! ps -o stat= -p "$app" | grep -qv Z; }
wait_until "the program ending" app_gone
wait "$app" || fail "the program exited with status $?"

# --- a file on the command line -----------------------------------------------------------------
step "a file named on the command line: the first of two, by a name relative to the current folder"
long_text="first linelast line without end"  # tests/fixtures/no_final_line_end.txt, lines joined
(cd "$fixtures" && exec env LSAN_OPTIONS="suppressions=$lib_dir/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
    QT_QPA_PLATFORM=xcb "$perimo" no_final_line_end.txt shift_jis.txt) >"$scratch/perimo.log" 2>&1 &
app=$!
pids+=("$app")
# The run starts at once, so the window may already show a frame when it is found.
showing_long_text() {
    local id title
    for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        xprop -id "$id" _NET_WM_PID | grep -qx "_NET_WM_PID(CARDINAL) = $app" || continue
        title=$(title_of "$id")
        if [ "$title" = "ペリモ" ] || { [ -n "$title" ] && [ "${long_text: -${#title}}" = "$title" ]; }; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
wait_until "main window appearing" showing_long_text
main=$(showing_long_text)
start_spy "$main"
wait_until "main window framed by the window manager" framed "$main"
click_twips $((30 + 1290 + 120)) $((1080 + 110))  # 180 ms, so the run ends soon
wait_until "the run of the first file ending at ペリモ" run_ended "$main" "ペリモ"
kill "$spy_pid"
check_frames "$main" "ペリモ" "$long_text"
keys alt+x
wait_until "the program ending" app_gone
wait "$app" || fail "the program exited with status $?"

# --- a fast run coming to rest -----------------------------------------------------------------
# While titles follow each other quickly, _NET_WM_NAME alone may take them; the title the run rests
# at goes to WM_NAME too, for the window managers and taskbars that read only that.
step "Max, then a text of numbers: the run rests at ペリモ in both names"
seq 1 700 | tr '\n' ' ' >"$scratch/numbers.txt"
start_perimo
keys Tab Home
start_spy "$main"
load_until_running "$main" "$scratch/numbers.txt"
wait_until "the run ending at ペリモ" run_ended "$main" "ペリモ"
kill "$spy_pid"
wm_name_rests() { xprop -id "$main" WM_NAME | grep -qx 'WM_NAME([A-Z_]*) = "ペリモ"'; }
wait_until "WM_NAME back at ペリモ" wm_name_rests
title_is "$main" "ペリモ" || fail "main window title \"$(title_of "$main")\", expected ペリモ"
keys alt+x
wait_until "the program ending" app_gone
wait "$app" || fail "the program exited with status $?"

# --- the open-file dialog in Japanese: Qt's own, then GTK's --------------------------------------
# Each reads the same Shift_JIS file; the title shows that the dialog's texts are translated.
dialog_run() {
    local what=$1 theme=$2 title=$3 role=$4
    step "$what open-file dialog on a Japanese locale"
    start_perimo LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8 QT_QPA_PLATFORMTHEME="$theme"
    start_spy "$main"
    load_until_running "$main" "$fixtures/shift_jis.txt"
    [ "$dialog_title" = "$title" ] || fail "the dialog's title is \"$dialog_title\", expected \"$title\""
    [ "$dialog_role" = "$role" ] || fail "the dialog's role is \"$dialog_role\", expected \"$role\""
    wait_until "the run ending at ペリモ" run_ended "$main" "ペリモ"
    kill "$spy_pid"
    check_frames "$main" "ペリモ" "$text"
    keys alt+x
    wait_until "the program ending" app_gone
    wait "$app" || fail "the program exited with status $?"
}
dialog_run "Qt's own" "" "開く" ""
# Qt leaves the title of GTK's dialog empty, as the program sets none.
path_keys=(ctrl+l)
dialog_run "GTK's" gtk3 "" GtkFileChooserDialog

# GTK matches a filter's patterns by case; the text filter means any case.
step "GTK's dialog lists README.TXT under the text filter"
mkdir -p "$scratch/upper"
printf 'UPPER CASE NAME\n' >"$scratch/upper/README.TXT"
start_perimo LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8 QT_QPA_PLATFORMTHEME=gtk3
click_twips $((30 + 1290 + 120)) $((1080 + 110))  # 180 ms
# Typed once, so that the dialog opens in its folder the next time.
start_spy "$main"
load_until_running "$main" "$scratch/upper/README.TXT"
wait_until "the run ending at ペリモ" run_ended "$main" "ペリモ"
kill "$spy_pid"
keys alt+s
wait_until "open-file dialog opening with the keyboard" dialog_active
# The list has the keyboard; Home goes to its first name and Return opens it, when there is one.
start_spy "$main"
xdotool key Home Return
wait_until "README.TXT chosen from the list of GTK's dialog" run_started "$main"
wait_until "the run ending at ペリモ" run_ended "$main" "ペリモ"
kill "$spy_pid"
check_frames "$main" "ペリモ" "UPPER CASE NAME"
keys alt+x
wait_until "the program ending" app_gone
wait "$app" || fail "the program exited with status $?"
step "passed"
