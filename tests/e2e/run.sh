#!/usr/bin/env bash
# Drives the real program in a real X server with a window manager that has a taskbar, only as a
# person would: access keys, clicks at the laid-out positions and a path typed into the open-file
# dialog. Titles come from the window system, geometry from the window manager.
#
#   run.sh PERIMO FIXTURES
set -euo pipefail

perimo=$(realpath "$1")
fixtures=$(realpath "$2")
source "$(dirname "$0")/desktop.sh"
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
step "passed"
