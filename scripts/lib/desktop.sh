# A private X server with icewm (Japanese title font, a taskbar), and the means to drive the
# program in it as a person would. Sourced; start_desktop starts the session, and everything it
# and start_perimo start ends when the sourcing script exits.
lib_dir=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
bound=20  # seconds to wait for any one step; generous, so only a real fault trips it

export LC_ALL=C.UTF-8
unset QT_QPA_PLATFORM QT_SCALE_FACTOR WAYLAND_DISPLAY
# Qt picks its platform theme, and with it the file dialog, by the desktop it runs on; each run
# here names its own.
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION
source "$lib_dir/session.sh"

fail() {
    echo "${0##*/}: FAILED: $*" >&2
    # What the screen showed, for the one reading the failure.
    if [ -n "${E2E_FAILURE_SHOT:-}" ] && [ -n "${DISPLAY:-}" ] && command -v import >/dev/null; then
        import -window root "$E2E_FAILURE_SHOT" 2>/dev/null &&
            echo "${0##*/}: the screen is in $E2E_FAILURE_SHOT" >&2
    fi
    show_logs
    exit 1
}


# --- the X server and the window manager -----------------------------------------------------
screen_w=1024
screen_h=768
# Sets DISPLAY, and xvfb_pid and wm to the processes of this session's X server and window manager.
start_desktop() {
    export HOME="$scratch/home" ICEWM_PRIVCFG="$scratch/home/.icewm"
    mkdir -p "$ICEWM_PRIVCFG"
    cat >"$ICEWM_PRIVCFG/preferences" <<'PREFS'
TitleFontNameXft="IPAPGothic:size=10"
NormalTaskBarFontNameXft="IPAPGothic:size=10"
ActiveTaskBarFontNameXft="IPAPGothic:size=10:bold"
TaskBarShowClock=0
TaskBarShowMailboxStatus=0
PREFS
    # Another session starting at the same moment can take the display number the server picked;
    # then the session is started afresh.
    local tries
    for tries in 1 2 3; do
        start_session_once && return 0
        echo "${0##*/}: the X session did not come up; starting it again" >&2
    done
    fail "no X session with icewm came up"
}

start_session_once() {
    local xvfb
    : >"$scratch/display"
    exec 3>"$scratch/display"
    Xvfb -displayfd 3 -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp \
        >"$scratch/xvfb.log" 2>&1 &
    xvfb=$!
    xvfb_pid=$xvfb
    pids+=("$xvfb")
    exec 3>&-
    wait_until "Xvfb start" test -s "$scratch/display"
    export DISPLAY=":$(head -n1 "$scratch/display")"
    icewm >"$scratch/icewm.log" 2>&1 &
    wm=$!
    pids+=("$wm")
    wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
    poll_until "$bound" wm_ready && kill -0 "$wm" 2>/dev/null && root=$(root_window) && return 0
    kill "$wm" "$xvfb" 2>/dev/null || true
    wait "$wm" "$xvfb" 2>/dev/null || true
    return 1
}

# Ends the window manager at once, as a crash would, and starts a new one; the windows it framed
# go back to the root window, and the new one frames them again.
restart_window_manager() {
    kill -KILL "$wm"
    wait "$wm" 2>/dev/null || true
    icewm >>"$scratch/icewm.log" 2>&1 &
    wm=$!
    pids+=("$wm")
}

# Starts the program (environment assignments may come first) and waits for its main window;
# sets app and main.
start_perimo() {
    env LSAN_OPTIONS="suppressions=$lib_dir/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
        QT_QPA_PLATFORM=xcb "$@" "$perimo" >"$scratch/perimo.log" 2>&1 &
    app=$!
    pids+=("$app")
    strip=
    wait_until "main window appearing titled ペリモ" window_titled "ペリモ"
    main=$(window_titled "ペリモ")
    wait_until "main window framed by the window manager" framed "$main"
}

# --- reading the window system ---------------------------------------------------------------
title_of() {
    xprop -id "$1" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}
title_is() { [ "$(title_of "$1")" = "$2" ]; }

# Outer geometry (frame included) as "left top width height" in pixels.
outer_geometry() {
    local info extents l r t b
    info=$(xwininfo -id "$1")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
    IFS=, read -r l r t b <<<"$extents"
    local x y w h
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/^ *Width: *//p' <<<"$info")
    h=$(sed -n 's/^ *Height: *//p' <<<"$info")
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
framed() { xprop -id "$1" _NET_FRAME_EXTENTS | grep -q ' = '; }
root_window() { xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p'; }
# The window the window is a child of: the root, or its window manager's frame.
parent_of() { xwininfo -tree -id "$1" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p'; }

# |actual - expected| <= tolerance, all in pixels.
near() { local d=$(($1 - $2)); [ "${d#-}" -le "$3" ]; }
expect_near() {
    near "$2" "$3" "$4" || fail "$1: got $2 px, expected $3 px (within $4)"
}

# The program's visible window whose title is exactly the given text.
window_titled() {
    local id
    for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        if xprop -id "$id" _NET_WM_PID | grep -qx "_NET_WM_PID(CARDINAL) = $app" &&
            title_is "$id" "$1"; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# Gives the main window the keyboard, then presses the keys.
keys() {
    xdotool windowactivate "$main" 2>/dev/null || true
    wait_until "main window taking the keyboard" sh -c "[ \"\$(xdotool getactivewindow)\" = $main ]"
    xdotool key --clearmodifiers "$@"
}

# The main window's button on icewm's taskbar (the only button there: the strip window has none).
taskbar_button() {
    local pane
    pane=$(xdotool search --name '^TaskPane$' | head -n1) || return 1
    xwininfo -children -id "$pane" | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p' | grep -m1 .
}
# Clicks it, as a person restores a minimized window (or minimizes the active one).
click_taskbar_button() {
    wait_until "a button on the taskbar" taskbar_button
    xdotool mousemove --window "$(taskbar_button)" 8 8 click 1
}
# The window manager's account of the window: Normal, Iconic or Withdrawn.
wm_state_of() { xprop -id "$1" WM_STATE | sed -n 's/^[[:space:]]*window state: //p'; }
wm_state_is() { [ "$(wm_state_of "$1")" = "$2" ]; }

# Clicks at a point given in twips inside the main window's client area.
click_twips() {
    xdotool mousemove --window "$main" $(($1 / 15)) $(($2 / 15)) click 1
}

# Every title the window shows from now on, one a line, until stop_spy.
start_spy() {
    xprop -spy -id "$1" _NET_WM_NAME >"$scratch/spy-$1.log" &
    spy_pid=$!
    pids+=("$spy_pid")
    wait_until "title watcher start" test -s "$scratch/spy-$1.log"
}
spied_titles() {
    sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p' "$scratch/spy-$1.log" | uniq
}
# The window has shown a title other than the one it had when the watcher started.
run_started() { [ "$(spied_titles "$1" | wc -l)" -ge 2 ]; }
# Chooses the file until a run starts in the window. Under load xdotool may lose a typed key, and
# a mistyped path loads nothing, as it should; a person would simply choose the file again.
load_until_running() {
    local window=$1 path=$2 try
    for try in 1 2 3; do
        load_file "$path"
        poll_until 10 run_started "$window" && return 0
        step "no frame after choosing $path (try $try); choosing it again"
    done
    fail "no run started after choosing $path three times"
}

# For the benchmarks: a private desktop whose program runs the long text at 180 ms in its main
# window, the text in a folder of its own ($text, which the caller removes), away from /tmp, where
# other programs' files come and go. Needs measuring.sh.
start_desktop_running_long_text() {
    text=$(mktemp -d /var/tmp/perimo-bench.XXXXXX)
    long_text "$text/long.txt"
    start_desktop
    start_perimo
    click_twips $((30 + 1290 + 120)) $((1080 + 110))  # the speed target for 180 ms
    start_spy "$main"
    load_until_running "$main" "$text/long.txt"
    kill "$spy_pid"
}
# The window has shown other titles and is back at its resting one.
run_ended() {
    [ "$(spied_titles "$1" | wc -l)" -ge 2 ] && [ "$(spied_titles "$1" | tail -n1)" = "$2" ]
}

# The window that has the keyboard, when it is one of the program's.
active_window_of_app() {
    local id
    id=$(xdotool getactivewindow) || return 1
    xprop -id "$id" _NET_WM_PID | grep -qx "_NET_WM_PID(CARDINAL) = $app" && echo "$id"
}
dialog_active() {
    local id
    id=$(active_window_of_app) && [ "$id" != "$main" ] && [ "$id" != "$strip" ]
}

# The keys that open the dialog's field for a typed path: none in Qt's own dialog, where the
# file name field has the keyboard; Ctrl+L in GTK's.
path_keys=()

# Opens the file dialog by its access key and types the path into it; sets dialog_title and
# dialog_role to what the dialog showed. False when no dialog opened (where fail does not end the
# script).
load_file() {
    keys alt+s
    wait_until "open-file dialog opening with the keyboard" dialog_active || return 1
    local dialog
    dialog=$(active_window_of_app)
    dialog_title=$(title_of "$dialog")
    dialog_role=$(xprop -id "$dialog" WM_WINDOW_ROLE | sed -n 's/^WM_WINDOW_ROLE(STRING) = "\(.*\)"$/\1/p')
    [ ${#path_keys[@]} -eq 0 ] || xdotool key "${path_keys[@]}"
    # The pointer goes where the name completion's list cannot open under it, or its hover would
    # pick a name.
    xdotool mousemove $((screen_w - 1)) $((screen_h / 2))
    xdotool type --delay 20 "$1"
    # A Return that comes while the name completion pops up only closes the popup, so a person
    # presses it again.
    dialog_closed() { ! xwininfo -id "$dialog" | grep -q 'Map State: IsViewable'; }
    local tries
    for tries in 1 2 3; do
        xdotool key Return
        poll_until 3 dialog_closed && return 0
    done
    # GTK's dialog refuses a mistyped name of a file that does not exist; then a person cancels
    # and chooses again.
    xdotool key Escape
    wait_until "open-file dialog closing" dialog_closed
}
