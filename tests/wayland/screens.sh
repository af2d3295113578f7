#!/usr/bin/env bash
# The real program on sway (headless) while its outputs change under it, at Max: the first
# output's resolution changes, a second output comes, changes and is taken away (where sway can),
# and the first changes back. Natively the program must live through each change with its title
# running; on XWayland too, in the strip window, which must end as wide as the first output is
# after each change of it.
#
#   screens.sh PERIMO
set -euo pipefail

source "$(dirname "$0")/sway.sh"
hand_over perimo "$1"
start_sway
long_text "$scratch/long.txt"

output() { as_user swaymsg -- output "$@" >/dev/null; }
# Where in the text the program's window showing it starts, from a fresh tree.
text_position() {
    local title
    read_tree || return 1
    title=$(windows_of "$app" | jq -r 'select(.name | test("^[０-９・]")) | .name' | head -n1)
    [ -n "$title" ] && position=$(position_of "$title")
}
moved_on() {
    local before=$position
    text_position && [ "$position" -gt "$before" ]
}
active_outputs() {
    as_user swaymsg -t get_outputs | jq -r '[.[] | select(.active) | "\(.name) \(.rect.width)x\(.rect.height)"] | join(", ")'
}
strip_width() { window_field "$app" "$strip_title" .rect.width; }
# The strip window as wide as the first output, less the frame sway does not tell X11 clients of.
strip_as_wide_as() {
    local w
    w=$(strip_width) || return 1
    [ $(($1 - w)) -le 8 ] && [ "$w" -le "$1" ]
}

# Makes each change and checks the program after it: alive, its text moving on, sway answering,
# and on XWayland the strip window as wide as the first output.
check_changes() {
    local x11=$1 change first_width
    text_position || fail "no window shows the text"
    for change in "HEADLESS-1 mode --custom 1280x800" create_output \
        "HEADLESS-2 mode --custom 800x600 position 1280 0" "HEADLESS-2 disable" \
        "HEADLESS-1 mode --custom 1024x768"; do
        if [ "$change" = create_output ]; then
            outputs=$(as_user swaymsg -t get_outputs | jq length)
            as_user swaymsg create_output >/dev/null
            more_outputs() { [ "$(as_user swaymsg -t get_outputs | jq length)" -gt "$outputs" ]; }
            wait_until "sway adding an output" more_outputs
        else
            # sway 1.7's headless outputs cannot be disabled ("Failed to commit output"); the
            # output then stays, as the step says.
            # shellcheck disable=SC2086
            output $change || true
        fi
        step "$change: outputs now $(active_outputs)"
        alive || fail "the program died after \"$change\""
        wait_until "the text moving on after \"$change\"" moved_on
        [ "$tree_ms" -le 1000 ] || fail "sway took $tree_ms ms to answer after \"$change\""
        if [ "$x11" = yes ]; then
            first_width=$(as_user swaymsg -t get_outputs |
                jq -r '.[] | select(.name == "HEADLESS-1") | .rect.width')
            wait_until "the strip window as wide as HEADLESS-1 ($first_width px; it is $(strip_width) px)" \
                strip_as_wide_as "$first_width"
            step "strip window $(strip_width) px wide, the text at character $position"
        else
            step "the text at character $position"
        fi
    done
}
# Puts the outputs back as sway started them.
reset_outputs() {
    output HEADLESS-1 mode --custom "${screen_w}x${screen_h}"
    output HEADLESS-2 disable || true
}

step "native Wayland: Max, the long text in the main window"
start_perimo
start_run_natively "$scratch/long.txt"
check_changes no
stop_perimo
reset_outputs

step "XWayland: Max, the long text in the strip window"
start_perimo DISPLAY="$x11_display"
strip_title="ペリモ ウインドウ"
x11_keys alt+z
wait_until "strip window appearing titled $strip_title" has_window_titled "$app" "$strip_title"
wait_until "the strip window as wide as HEADLESS-1" strip_as_wide_as "$screen_w"
x11_keys Tab Home
choose_file_x11 "$scratch/long.txt"
strip_running() { ! has_window_titled "$app" "$strip_title"; }
wait_until "the run starting in the strip window" strip_running
# From here on the strip window is known by its id, as its title keeps changing.
strip_id=$(windows_of "$app" | jq -r 'select(.name | test("^[０-９・]")) | .id' | head -n1)
strip_width() { read_tree && jq -er --argjson id "$strip_id" '.. | objects | select(.id? == $id) | .rect.width' "$scratch/tree.json"; }
check_changes yes
stop_perimo
step "passed"
