#!/usr/bin/env bash
# Builds the Debian package from a configured build, unpacks it into a scratch root and checks
# what a user gets: the dependencies, a lintian-clean package, the installed files, valid desktop
# metadata, and a program that starts. The machine itself is left as it was.
#
#   run.sh BUILD_DIR
set -euo pipefail

build=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "package: FAILED: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack did not build the package"; }
deb=$(ls "$scratch"/out/perimo_*.deb)

depends=$(dpkg-deb --field "$deb" Depends)
for needed in libqt6widgets6 libqt6gui6 libqt6svg6 fonts-ipafont-gothic; do
    grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

# A package a distribution would take: no errors or warnings from lintian (informational tags
# are shown, not failed).
lintian --fail-on error,warning --display-info "$deb" >"$scratch/lintian.log" 2>&1 ||
    { cat "$scratch/lintian.log" >&2; fail "lintian found errors or warnings"; }
grep -v 'root privileges' "$scratch/lintian.log" || true
grep -Eq "(^|, )qt6-translations-l10n( |,|$)" <<<"$(dpkg-deb --field "$deb" Recommends)" ||
    fail "the package does not recommend qt6-translations-l10n"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
share=$root/usr/share
id=invalid.perimo.perimo
for file in usr/bin/perimo usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/perimo.svg usr/share/doc/perimo/copyright \
    usr/share/man/man1/perimo.1.gz usr/share/man/ja/man1/perimo.1.gz; do
    [ -f "$root/$file" ] || fail "the package does not install /$file"
done
for size in 16 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x${size}/apps/perimo.png
    [ "$(file -b "$png" 2>/dev/null | cut -d, -f2)" = " $size x $size" ] ||
        fail "no ${size}x${size} PNG icon: $(file -b "$png" 2>&1)"
done
grep -qx 'Name=ペリモ' "$share/applications/$id.desktop" || fail "desktop entry not named ペリモ"
desktop-file-validate "$share/applications/$id.desktop" || fail "desktop entry not valid"
# Informational notes pass (the id's .invalid domain is not one AppStream knows); warnings fail.
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" >"$scratch/appstream.log" ||
    { cat "$scratch/appstream.log" >&2; fail "AppStream metainfo not valid"; }
# Offered under "Open with" for text and log files, by the desktop's own lookup: the index that
# the package's installation builds (update-desktop-database), the unpacked program on the PATH
# (GLib offers no program it cannot find), and none of the user's settings.
update-desktop-database "$share/applications"
for type in text/plain text/x-log; do
    offered=$(env PATH="$root/usr/bin:$PATH" XDG_DATA_DIRS="$share" XDG_DATA_HOME="$scratch/data" \
        XDG_CONFIG_HOME="$scratch/config" gio mime "$type" 2>&1) || true
    sed -n '/^Registered applications:$/,/^[^	]/p' <<<"$offered" | grep -qx "	$id.desktop" ||
        fail "the desktop does not offer perimo for $type: $offered"
done
grep -qx 'Exec=perimo %f' "$share/applications/$id.desktop" ||
    fail "the desktop entry does not hand the program a file"
grep -qx '  <project_license>MIT</project_license>' "$share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo does not give the MIT licence"
# The installed program starts and keeps running until it is stopped; one that cannot find a
# library or crashes at start ends at once with another status.
status=0
QT_QPA_PLATFORM=offscreen timeout 5 "$root/usr/bin/perimo" >"$scratch/perimo.log" 2>&1 ||
    status=$?
[ "$status" -eq 124 ] || { cat "$scratch/perimo.log" >&2; fail "the installed program ended with status $status"; }
echo "package: $(basename "$deb") passed; Depends: $depends"
