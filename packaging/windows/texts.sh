# The words the Windows packages share with the rest of the project, each read from the one place
# it is written. Sourced by scripts/package-windows, which runs at the top of the tree.

# The one-line summary, as the desktop entry says it: package_summary ja|en
package_summary() {
  local key=Comment
  [ "$1" = en ] || key="Comment\[$1\]"
  sed -n "s/^$key=//p" packaging/invalid.perimo.perimo.desktop
}

# What the program is, in a sentence or two: the opening paragraph of the zip's read-me in that
# language (Japanese first, English after the rule), its lines joined as each language joins
# them. package_description ja|en
package_description() {
  awk -v RS= -v lang="$1" '
    lang == "ja" && NR == 2 { gsub(/\n/, ""); print; exit }
    lang == "en" && after_rule { gsub(/\n/, " "); print; exit }
    $0 == "---" { after_rule = 1 }' packaging/windows/README.txt
}
