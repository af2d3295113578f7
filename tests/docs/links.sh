#!/usr/bin/env bash
# Every relative link in the READMEs (English and Japanese) and in docs/ names a file that exists, and where it names a
# section (#...), a heading of that file makes that anchor, as GitHub makes them.
#
#   links.sh SOURCE_DIR
set -euo pipefail
cd "$1"

# The anchors a Markdown file's headings make: lower case, punctuation dropped, spaces as hyphens.
anchors() {
    sed -n 's/^#\{1,6\} \(.*\)$/\1/p' "$1" | tr '[:upper:]' '[:lower:]' |
        sed -e 's/[^[:alnum:] _-]//g' -e 's/ /-/g'
}

faults=0
checked=0
for page in README.md README.ja.md docs/*.md; do
    folder=$(dirname "$page")
    # Links as [text](target), leaving out web addresses and links within the page.
    while IFS= read -r target; do
        file=${target%%#*}
        [ -n "$file" ] || continue
        checked=$((checked + 1))
        if ! [ -e "$folder/$file" ]; then
            echo "$page: the link to $target names no file"
            faults=$((faults + 1))
        elif [ "$file" != "$target" ] && ! anchors "$folder/$file" | grep -qxF "${target#*#}"; then
            echo "$page: the link to $target names no section of $file"
            faults=$((faults + 1))
        fi
    done < <(grep -o '\]([^)]*)' "$page" | sed 's/^](\(.*\))$/\1/' | grep -v '^[a-z]*:' || true)
done
# Each README must send its reader to the depth in docs/.
for readme in README.md README.ja.md; do
    grep -q '](docs/' "$readme" || { echo "$readme links nothing in docs/"; faults=$((faults + 1)); }
done
echo "${0##*/}: $checked links checked, $faults faults"
[ "$faults" -eq 0 ]
