#!/usr/bin/env bash
# The English and the Japanese README keep in step: each links to the other in its first lines,
# and both name the same things a reader runs or downloads: the project's scripts, the packages'
# files, the command lines of their code blocks, and the command lines they quote in the text.
# The zip's read-me opens with what the Japanese README says the program is, in the same words,
# which winget's manifests carry too.
#
#   readmes_in_step.sh SOURCE_DIR
set -euo pipefail
cd "$1"

# What a README names, one a line.
named() {
    {
        # The scripts: the executables in scripts/.
        grep -o 'scripts/[A-Za-z0-9_.-]*' "$1" | while read -r script; do
            [ ! -f "$script" ] || [ ! -x "$script" ] || echo "$script"
        done
        grep -oE 'perimo[-_][0-9][0-9.]*[-_][a-z0-9_]+\.(deb|msi|zip)' "$1" || true
        # Code blocks' command lines, without their comments or the spaces that line them up.
        awk '/^```/ { block = !block; next }
            block {
                sub(/(^|[[:space:]])#.*/, ""); gsub(/[[:space:]]+/, " "); sub(/^ /, ""); sub(/ $/, "")
                if ($0 != "") print
            }' "$1"
        # Command lines quoted in the text: a command the project's users run, with its arguments.
        grep -oE '`(cmake|ctest|msiexec|perimo|sudo|winget|xvfb-run) [^`]*`' "$1" | tr -d '`' || true
    } | LC_ALL=C sort -u
}

faults=0
fault() {
    echo "$*"
    faults=$((faults + 1))
}

head -n 3 README.md | grep -qF '[日本語](README.ja.md)' ||
    fault "README.md does not link to README.ja.md as 日本語 in its first lines"
head -n 3 README.ja.md | grep -qF '[English](README.md)' ||
    fault "README.ja.md does not link to README.md as English in its first lines"

english=$(named README.md)
japanese=$(named README.ja.md)
while IFS= read -r name; do
    [ -z "$name" ] || fault "only README.md names: $name"
done < <(LC_ALL=C comm -23 <(echo "$english") <(echo "$japanese"))
while IFS= read -r name; do
    [ -z "$name" ] || fault "only README.ja.md names: $name"
done < <(LC_ALL=C comm -13 <(echo "$english") <(echo "$japanese"))

source packaging/windows/texts.sh
description=$(package_description ja)
[ -n "$description" ] && tr -d '\n' <README.ja.md | grep -qF "$description" ||
    fault "README.ja.md does not say what the program is as packaging/windows/README.txt does:" \
        "$description"

echo "${0##*/}: $(wc -l <<<"$english") names compared, $faults faults"
[ "$faults" -eq 0 ]
