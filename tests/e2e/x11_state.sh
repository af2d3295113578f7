#!/usr/bin/env bash
# The real program on X11 (Xvfb and icewm) at Max with a long one-line text in the main window:
# what the program knows of the window's state stays the window manager's while the title moves.
# 最小化 minimizes the window at each press, whoever restored it in between (the taskbar, another
# program's request) and after the window manager has been killed and started anew; the window
# keeps its place, and the about panel grows it by the new window manager's frame.
#
#   x11_state.sh PERIMO
set -euo pipefail

perimo=$(realpath "$1")
source "$(dirname "$0")/../../scripts/lib/desktop.sh"
source "$lib_dir/measuring.sh"
command -v jq >/dev/null || fail "jq is not installed"
start_desktop
# In a folder of its own: the file dialog goes on watching the folder it opened from.
mkdir "$scratch/text"
long_text "$scratch/text/long.txt"

position=0
read_position() {
    local title
    title=$(title_of "$main")
    [[ "$title" == [０-９・]* ]] || return 1
    position=$(position_of "$title")
}
# The title has moved on from the position read last.
moved_on() {
    local before=$position
    read_position && [ "$position" -gt "$before" ]
}
# The window manager's state after the step, within the bound; the title still moving.
expect_state() {
    local what=$1 state=$2
    wait_until "$what leaving the window $state (it is $(wm_state_of "$main"))" \
        wm_state_is "$main" "$state"
    wait_until "the title moving on after $what" moved_on
    step "$what: $state, the title at character $position"
}
minimize_button() {
    keys alt+c
    expect_state "最小化 (press $1)" Iconic
}

step "Max, the long text in the main window"
start_perimo
keys Tab Home
start_spy "$main"
load_until_running "$main" "$scratch/text/long.txt"
kill "$spy_pid"
read_position || fail "no title shows the text"
main_place=$(outer_geometry "$main")

minimize_button 1
click_taskbar_button
expect_state "the taskbar button" Normal
minimize_button 2
click_taskbar_button
expect_state "the taskbar button" Normal
minimize_button 3

# A pager or a script asks the window manager to show the window.
xdotool windowactivate "$main"
expect_state "another program's request" Normal
minimize_button 4
click_taskbar_button
expect_state "the taskbar button" Normal
[ "$(outer_geometry "$main")" = "$main_place" ] ||
    fail "the main window moved from $main_place to $(outer_geometry "$main")"

step "the window manager killed and started anew"
old_frame=$(parent_of "$main")
restart_window_manager
framed_anew() {
    local parent
    parent=$(parent_of "$main")
    [ -n "$parent" ] && [ "$parent" != "$old_frame" ] && [ "$parent" != "$root" ] && framed "$main"
}
wait_until "the new window manager framing the main window" framed_anew
main_in_place() { [ "$(outer_geometry "$main")" = "$main_place" ]; }
wait_until "the main window back at $main_place (it is at $(outer_geometry "$main"))" main_in_place
minimize_button 5
click_taskbar_button
expect_state "the taskbar button" Normal

# The about panel: 4600 twips tall with the frame, as the new window manager draws it.
keys alt+v
tall() { near "$(outer_geometry "$main" | cut -d' ' -f4)" $((4600 / 15)) 1; }
wait_until "the window 4600 twips tall (it is $(outer_geometry "$main"))" tall
keys alt+v
short() { near "$(outer_geometry "$main" | cut -d' ' -f4)" $((3250 / 15)) 1; }
wait_until "the window 3250 twips tall (it is $(outer_geometry "$main"))" short
moved_on || fail "the title stopped at character $position"

keys alt+x
app_gone() { ! ps -o stat= -p "$app" | grep -qv Z; }
wait_until "the program ending" app_gone
wait "$app" || fail "the program exited with status $?"
step "passed"
