# The user a desktop session's processes run as, and the files handed to it. Compositors refuse to
# run as root, so as root the session runs as an unprivileged user, made when missing. That user
# sees nothing of the checkout, which may sit in a folder only root may enter (root's home, a
# folder made by mktemp -d): whatever the session runs or reads is handed over, copied into the
# scratch folder. Sourced after session.sh; needs the sourcing script's test_user, skip and fail.

as_user_prefix=()
if [ "$(id -u)" -eq 0 ]; then
    if ! id "$test_user" >/dev/null 2>&1; then
        useradd --system --user-group --no-create-home --home-dir /nonexistent \
            --shell /usr/sbin/nologin "$test_user" || skip "cannot create the user $test_user"
    fi
    as_user_prefix=(setpriv --reuid="$test_user" --regid="$test_user" --clear-groups)
    chown "$test_user:" "$scratch"
fi
chmod 755 "$scratch"

# Copies a file into the scratch folder for the session's user and sets the variable named first
# to the copy's path; fails, saying why, when that user cannot read the copy (or run it, when the
# file is a program).
hand_over() {
    local -n handed=$1
    local file=$2 copy
    mkdir -p "$scratch/handed"
    chmod 755 "$scratch/handed"
    copy="$scratch/handed/$(basename "$file")"
    cp "$file" "$copy" || fail "cannot copy $file for the session's user"
    chmod a+r "$copy"
    local need=-r
    if [ -x "$file" ]; then
        chmod a+x "$copy"
        need=-x
    fi
    env -i "${as_user_prefix[@]}" /usr/bin/test "$need" "$copy" ||
        fail "the session's user ${test_user} cannot $([ "$need" = -x ] && echo run || echo read)" \
            "$copy: is the scratch folder $scratch (TMPDIR) open to other users?"
    handed=$copy
}
