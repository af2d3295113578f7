#!/usr/bin/env bash
# Builds the Debian package from a configured build, unpacks it into a scratch root and checks
# what a user gets: the dependencies, the installed files, valid desktop metadata, and a program
# that starts. The machine itself is left as it was.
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

root=$scratch/root
dpkg-deb -x "$deb" "$root"
share=$root/usr/share
for file in usr/bin/perimo usr/share/applications/perimo.desktop \
    usr/share/metainfo/perimo.metainfo.xml usr/share/icons/hicolor/scalable/apps/perimo.svg; do
    [ -f "$root/$file" ] || fail "the package does not install /$file"
done
for size in 16 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x${size}/apps/perimo.png
    [ "$(file -b "$png" 2>/dev/null | cut -d, -f2)" = " $size x $size" ] ||
        fail "no ${size}x${size} PNG icon: $(file -b "$png" 2>&1)"
done
grep -qx 'Name=ペリモ' "$share/applications/perimo.desktop" || fail "desktop entry not named ペリモ"
desktop-file-validate "$share/applications/perimo.desktop" || fail "desktop entry not valid"
# The id is the program's plain name, as the running program reports it to the desktop.
appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info \
    "$share/metainfo/perimo.metainfo.xml" >"$scratch/appstream.log" ||
    { cat "$scratch/appstream.log" >&2; fail "AppStream metainfo not valid"; }

# The installed program starts and keeps running until it is stopped; one that cannot find a
# library or crashes at start ends at once with another status.
status=0
QT_QPA_PLATFORM=offscreen timeout 5 "$root/usr/bin/perimo" >"$scratch/perimo.log" 2>&1 ||
    status=$?
[ "$status" -eq 124 ] || { cat "$scratch/perimo.log" >&2; fail "the installed program ended with status $status"; }
echo "package: $(basename "$deb") passed; Depends: $depends"
