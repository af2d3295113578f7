#!/usr/bin/env bash
# The real program on KDE Plasma's compositor (kwin_wayland, headless), started with no platform
# chosen, so that it runs on kwin's XWayland: centred at start-up; the strip window at the top
# left, as wide as the screen and as low as kwin lets it be, off the taskbar and not asking for
# attention; a run at Max in it through a pause of the compositor. Then again with a window rule
# that takes the title bars away, where the strip window must still be as wide as the screen.
#
# Last, natively on kwin's Wayland display: a run at Max, kwin paused for 3 s.
#
#   run.sh PERIMO
set -euo pipefail

source "$(dirname "$0")/kwin.sh"
source "$(dirname "$0")/../support/pausing.sh"
hand_over perimo "$1"
build_keys_tool
long_text "$scratch/long.txt"

# Alt+Z opens the strip window; its id is left in strip.
open_strip() {
    keys alt+z
    wait_until "strip window appearing titled ペリモ ウインドウ" window_titled "ペリモ ウインドウ"
    strip=$(window_titled "ペリモ ウインドウ")
}
# The strip window's frame at 0,0 and as wide as the screen, once kwin has placed it.
strip_in_place() {
    frame_of "$strip"
    client_of "$strip"
    [ $((cx - fl)) -eq 0 ] && [ $((cy - ft)) -eq 0 ] && [ $((fl + cw + fr)) -eq "$screen_w" ]
}
# kwin keeps a decorated client at least as high as its frame's top and bottom together.
expect_strip_height() {
    local least=$((ft + fb))
    [ "$least" -ge 1 ] || least=1
    [ "$ch" -eq "$least" ] || fail "strip client area $ch px high, expected $least"
}
expect_quiet_strip() {
    local states
    states=$(states_of "$strip")
    grep -q _NET_WM_STATE_SKIP_TASKBAR <<<"$states" || fail "strip window on the taskbar: $states"
    ! grep -q _NET_WM_STATE_DEMANDS_ATTENTION <<<"$states" ||
        fail "strip window demands attention: $states"
}

step "kwin with Plasma's title bars; the program on its XWayland"
start_kwin breeze
start_perimo
frame_of "$main"
client_of "$main"
left=$((cx - fl)) top=$((cy - ft)) width=$((fl + cw + fr)) height=$((ft + ch + fb))
step "main window frame at $left $top, $width by $height"
# Centred by an estimate of the frame made before kwin framed the window: within a title bar.
off=$((left + width / 2 - screen_w / 2))
[ "${off#-}" -le 8 ] || fail "main window not centred across: $left + $width"
off=$((top + height / 2 - screen_h / 2))
[ "${off#-}" -le 40 ] || fail "main window not centred down: $top + $height"

step "strip window: Alt+Z"
open_strip
wait_until "strip window at the top left, as wide as the screen" strip_in_place
step "strip window frame $fl,$fr,$ft,$fb, client $cw by $ch at $cx,$cy"
expect_strip_height
expect_quiet_strip

step "Tab and Home: speed to Max; Alt+S and the long text, running in the strip window"
keys Tab Home
keys alt+s
dialog_open() { [ "$(as_user xdotool search --onlyvisible --pid "$app" --name . | wc -l)" -gt 2 ]; }
wait_until "open-file dialog opening" dialog_open
as_user xdotool type --delay 20 "$scratch/long.txt"
as_user xdotool key Return
strip_running() { [ "$(title_of "$strip")" != "ペリモ ウインドウ" ]; }
wait_until "the run starting in the strip window" strip_running

# The title's position in the text now, or nothing when it shows no frame of the text.
title_now() { title_of "$strip"; }
position_now() {
    local title
    title=$(title_now)
    [[ $title == [０-９・]* ]] && position_of "$title"
}
watch_run() {
    local seconds=$1 start=$SECONDS first last
    first=$(position_now) || fail "the strip window shows no frame of the text"
    while [ $((SECONDS - start)) -lt "$seconds" ]; do
        alive || fail "the program died during the run after $((SECONDS - start)) s"
        sleep 1
    done
    last=$(position_now) || fail "the strip window shows no frame of the text"
    step "in $seconds s the text moved from $first to $last"
    # At 180 ms it would be 11 a second; only Max gets near 2000.
    [ $((last - first)) -ge $((200 * seconds)) ] || fail "the text did not run at Max"
}
watch_run 20

step "kwin paused for 3 s"
kill -STOP "$kwin_pid"
sleep 3
kill -CONT "$kwin_pid"
alive || fail "the program died while kwin was paused"
before=$(position_now) || fail "the strip window shows no frame of the text after the pause"
title_moved() { [ "$(position_now)" != "$before" ]; }
wait_until "the title moving again" title_moved
watch_run 5

step "Alt+Z: back to the main window"
keys alt+z
strip_closed() { ! window_titled "ペリモ ウインドウ" >/dev/null && [ -z "$(as_user xdotool search --onlyvisible --name '^ペリモ ウインドウ$' 2>/dev/null)" ]; }
main_running() { [[ $(title_of "$main") == [０-９・]* ]]; }
wait_until "the run going on in the main window" main_running
wait_until "the strip window closing" strip_closed
stop_perimo

step "kwin drawing no title bars"
start_kwin none
start_perimo
open_strip
wait_until "strip window at the top left, as wide as the screen" strip_in_place
step "strip window frame $fl,$fr,$ft,$fb, client $cw by $ch at $cx,$cy"
expect_strip_height
expect_quiet_strip
stop_perimo

step "natively on kwin's Wayland display, the long text on the command line"
start_kwin breeze
start_perimo_natively "$scratch/long.txt"
title_now() { sent_title; }
wait_until "the run starting" position_now
# kwin gives a new window the keyboard a moment after it shows it; keys before that are lost.
wait_until "main window taking the keyboard" grep -aq 'wl_keyboard@[0-9]*\.enter(' "$scratch/perimo.log"
step "Tab and Home: speed to Max"
native_keys Tab Home || fail "no keys through kwin's fake input"
# Home is key 102 to a Wayland client.
wait_until "the program getting Home" grep -aq 'wl_keyboard@[0-9]*\.key([0-9]*, [0-9]*, 102, 1)' \
    "$scratch/perimo.log"
watch_run 20
read_position() {
    title=$(sent_title)
    seen_at=$EPOCHREALTIME
    [[ "$title" == [０-９・]* ]] || return 1
    position=$(position_of "$title")
}
check_pause 3 "$kwin_pid"
stop_perimo
step "passed"
