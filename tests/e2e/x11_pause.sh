#!/usr/bin/env bash
# The real program on X11 (Xvfb and icewm) at Max with a long one-line text, while the X server
# stops for five seconds: the program lives, its title moves again soon after the server does,
# and the text has gone on with the clock meanwhile.
#
#   x11_pause.sh PERIMO
set -euo pipefail

perimo=$(realpath "$1")
source "$(dirname "$0")/../../scripts/lib/desktop.sh"
source "$lib_dir/measuring.sh"
source "$(dirname "$0")/../support/pausing.sh"
command -v jq >/dev/null || fail "jq is not installed"
start_desktop
# In a folder of its own: the file dialog goes on watching the folder it opened from.
mkdir "$scratch/text"
long_text "$scratch/text/long.txt"

alive() { kill -0 "$app" 2>/dev/null && ! ps -o stat= -p "$app" | grep -q Z; }
read_position() {
    title=$(title_of "$main")
    seen_at=$EPOCHREALTIME
    [[ "$title" == [０-９・]* ]] || return 1
    position=$(position_of "$title")
}

step "X11: Max, the long text"
start_perimo
keys Tab Home
start_spy "$main"
load_until_running "$main" "$scratch/text/long.txt"
kill "$spy_pid"
check_pause 5 "$xvfb_pid"
step "passed"
