#!/usr/bin/env bash
# Makes the Windows packages, signed with a throw-away certificate, and checks what a Windows
# user and an administrator get: winget's manifests for them, both MSIs' tables and programs,
# then, in the Wine prefix of scripts/test-windows, the x64 MSI's silent install, its upgrade by
# a newer package and its silent removal, which must leave the prefix as it found it; and the x64
# zip, run from a folder whose path has spaces and Japanese in it. The x86 MSI is only inspected:
# this kernel runs no 32-bit programs.
#
#   run.sh        (from scripts/test-windows, with Wine's session running)
set -euo pipefail
cd "$(dirname "$0")/../.."

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "windows package: FAILED: $*" >&2
  exit 1
}
source scripts/lib/windows_path.sh
win() { windows_path "$1"; }

upgrade_code='{4C4EDAD1-D154-468B-ADF6-3A30D43CCA14}'
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows-x86_64/CMakeCache.txt)
# The next version up, for the upgrade: its third number one higher.
IFS=. read -r major minor patch <<<"$version"
newer=$major.$minor.$((${patch:-0} + 1))

# A certificate for code signing that lives as long as this test; its key has a passphrase.
printf 'throw-away %s\n' "$RANDOM$RANDOM" >"$scratch/pass"
openssl req -x509 -newkey rsa:2048 -days 1 -subj "/CN=Perimo test signing" \
  -addext extendedKeyUsage=codeSigning -keyout "$scratch/key.pem" -out "$scratch/cert.pem" \
  -passout "file:$scratch/pass" 2>/dev/null
# With winget's manifests for a release at an address of no real host.
release=https://example.invalid/perimo/$version
scripts/package-windows --no-build --out "$scratch/packages" --cert "$scratch/cert.pem" \
  --key "$scratch/key.pem" --pass-file "$scratch/pass" --winget "$release" >/dev/null
scripts/package-windows --no-build --out "$scratch/again" >/dev/null
scripts/package-windows --no-build --out "$scratch/newer" --version "$newer" >/dev/null
packages=$scratch/packages

verify_signature() {
  osslsigncode verify -CAfile "$scratch/cert.pem" -in "$1" >"$scratch/verify.log" 2>&1 ||
    { cat "$scratch/verify.log" >&2; fail "the signature of $(basename "$1") does not verify"; }
}

# The tables of one MSI, and the program it holds.
inspect_msi() {
  local arch=$1 magic=$2 program_files=$3 component_bits=$4
  local msi=$packages/perimo-$version-$arch.msi
  # One table of it, as text.
  table() { msiinfo export "$msi" "$1" | tr -d '\0\r'; }
  [ -f "$msi" ] || fail "no $msi"
  verify_signature "$msi"
  local tables
  tables=$(msiinfo tables "$msi")
  local table
  for table in File Component Directory Feature Registry Shortcut Icon Upgrade Property; do
    grep -qx "$table" <<<"$tables" || fail "$arch: the MSI has no $table table"
  done
  grep -qx '932	_ForceCodepage' <<<"$(table _ForceCodepage)" ||
    fail "$arch: the database's code page is not 932"
  local property
  property=$(table Property)
  local expected
  for expected in "UpgradeCode	$upgrade_code" "ProductVersion	$version" "ProductName	ペリモ" \
    "Manufacturer	ペリモ制作室" "ALLUSERS	1" "ARPPRODUCTICON	perimo.ico"; do
    grep -qxF "$expected" <<<"$property" || fail "$arch: the MSI lacks the property $expected"
  done
  # A newer version replaces this one, and this one does not go over a newer one.
  local upgrade
  upgrade=$(table Upgrade)
  grep -q "^$upgrade_code	.*WIX_UPGRADE_DETECTED" <<<"$upgrade" &&
    grep -q "^$upgrade_code	.*WIX_DOWNGRADE_DETECTED" <<<"$upgrade" &&
    grep -q '^RemoveExistingProducts' <<<"$(table InstallExecuteSequence)" ||
    fail "$arch: the MSI does not upgrade by its upgrade code"
  local directories
  directories=$(table Directory)
  grep -q "^INSTALLDIR	$program_files	Perimo" <<<"$directories" ||
    fail "$arch: the program does not go under $program_files"
  ! grep -q Desktop <<<"$directories" || fail "$arch: a shortcut on the desktop"
  local shortcut="^StartMenu	ProgramMenuFolder	perimo|ペリモ	Program	\[#perimo.exe\]	.*	テキスト.*	perimo.ico	"
  grep -q "$shortcut" <<<"$(table Shortcut)" ||
    fail "$arch: no Start menu shortcut with its description and icon"
  local registry
  registry=$(table Registry)
  for expected in 'Applications\\perimo.exe\\SupportedTypes	\.txt' \
    'Applications\\perimo.exe\\SupportedTypes	\.log' '\.txt\\OpenWithProgids	Perimo\.TextFile' \
    '\.log\\OpenWithProgids	Perimo\.TextFile'; do
    grep -q "	2	Software\\\\Classes\\\\$expected	" <<<"$registry" ||
      fail "$arch: no registry entry $expected"
  done
  # Nothing else takes .txt or .log: no value of their own keys, no default verb.
  ! grep -qE '	Software\\Classes\\\.(txt|log)	' <<<"$registry" ||
    fail "$arch: the MSI takes a file type over"
  # 64-bit components (256) in the 64-bit package only.
  table Component | awk -F'\t' -v bits="$component_bits" \
    'NR > 3 && int($4 / 256) % 2 != bits { bad = 1 } END { exit bad }' ||
    fail "$arch: components of the wrong bitness"

  local files=$scratch/files-$arch
  mkdir -p "$files"
  (cd "$files" && msiextract "$msi" >/dev/null)
  local exe
  exe=$(find "$files" -name perimo.exe)
  [ -n "$exe" ] && [ -f "$(dirname "$exe")/LICENSE.txt" ] || fail "$arch: the MSI lacks its files"
  local header
  header=$(x86_64-w64-mingw32-objdump -p "$exe")
  grep -q "^Magic[[:space:]]*$magic" <<<"$header" ||
    fail "$arch: perimo.exe in the MSI is not magic $magic"
  verify_signature "$exe"
  echo "ok: perimo-$version-$arch.msi ($(stat -c %s "$msi") bytes): tables, upgrade code," \
    "a signed $( [ "$magic" = 020b ] && echo PE32+ || echo PE32) program"
}

# The version resource Explorer shows, with the project's version.
check_version_resource() {
  local exe=$1 rc
  rc=$(x86_64-w64-mingw32-windres -i "$exe" -O rc 2>/dev/null | iconv -f UTF-8 -t UTF-8 -c)
  local n=${version//./, }
  while [ "$(tr -cd , <<<"$n" | wc -c)" -lt 3 ]; do n="$n, 0"; done
  for expected in "FILEVERSION $n" "PRODUCTVERSION $n" "VALUE \"FileVersion\", \"$version\"" \
    "VALUE \"ProductVersion\", \"$version\"" "VALUE \"OriginalFilename\", \"perimo.exe\"" \
    'VALUE "ProductName", L"\x30da\x30ea\x30e2 (Perimo)"' 'VALUE "LegalCopyright"' \
    'VALUE "FileDescription"' 'VALUE "CompanyName"'; do
    grep -qF "$expected" <<<"$rc" || fail "$exe: the version resource lacks $expected"
  done
}

# winget's manifests: valid by winget's schemas, and true to the signed MSIs. An address that is
# none is refused before anything is made.
tests/windows_package/check_winget.py "$packages" "$version" "$release"
if scripts/package-windows --no-build --out "$scratch/refused" --winget perimo/releases \
  >/dev/null 2>&1 || [ -e "$scratch/refused" ]; then
  fail "package-windows took --winget without a web address"
fi

for arch in x86_64 i686; do
  check_version_resource "build/windows-$arch/perimo.exe"
done
echo "ok: both programs carry their version resource ($version)"
inspect_msi x64 020b ProgramFiles64Folder 1
inspect_msi x86 010b ProgramFilesFolder 0
for arch in x64 x86; do
  zip=$packages/perimo-$version-$arch.zip
  name=perimo-$version-$arch
  listing=$(unzip -Z1 "$zip" | LC_ALL=C sort)
  [ "$listing" = "$(printf '%s\n' "$name/" "$name/LICENSE.txt" "$name/README.txt" \
    "$name/perimo.exe")" ] || fail "$arch: the zip holds $listing"
  echo "ok: perimo-$version-$arch.zip ($(stat -c %s "$zip") bytes)"
done

# The same commit gives the same packages wherever and whenever they are made. Their times are
# the source's; made again into another folder, with another umask and time zone, they are the
# same files; made at another source time, each is another file, with other codes. And an
# unsigned build given the signed packages' signatures makes the signed packages themselves.
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
# The source's time as msiinfo and zipinfo show it.
summary_time=$(LC_ALL=C TZ=UTC0 date -d "@$epoch" '+%a %b %e %H:%M:%S %Y')
# zip keeps times to two seconds: the even second at or before the source's.
zip_time_of() { TZ=UTC0 date -d "@$(($1 - $1 % 2))" '+%Y%m%d.%H%M%S'; }
(umask 077 && TZ=JST-9 scripts/package-windows --no-build --out "$scratch/elsewhere" >/dev/null)
# A day and a second later: a time of the other parity.
SOURCE_DATE_EPOCH=$((epoch + 86401)) scripts/package-windows --no-build --out "$scratch/later" \
  >/dev/null
scripts/package-windows --no-build --out "$scratch/resigned" --signatures-from "$packages" >/dev/null
package_code_of() { msiinfo suminfo "$1" | sed -n 's/^Revision number (UUID): //p'; }
product_code_of() { msiinfo export "$1" Property | sed -n 's/^ProductCode\t//p' | tr -d '\r'; }
for arch in x64 x86; do
  name=perimo-$version-$arch
  summary=$(TZ=UTC0 msiinfo suminfo "$scratch/again/$name.msi")
  for field in Created "Last saved"; do
    grep -qx "$field: $summary_time" <<<"$summary" ||
      fail "$name.msi: its $field time is not the source's: $summary"
  done
  for made in again:$epoch later:$((epoch + 86401)); do
    times=$(TZ=UTC0 unzip -ZT "$scratch/${made%:*}/$name.zip" | awk '/^[-d]/ { print $7 }' |
      sort -u)
    [ "$times" = "$(zip_time_of "${made#*:}")" ] ||
      fail "$name.zip made at ${made#*:}: its entries' times are not the source's: $times"
  done
  for file in "$name.msi" "$name.zip"; do
    cmp -s "$scratch/again/$file" "$scratch/elsewhere/$file" ||
      fail "$file made again elsewhere is another file"
    ! cmp -s "$scratch/again/$file" "$scratch/later/$file" ||
      fail "$file is the same at another source time"
    cmp -s "$packages/$file" "$scratch/resigned/$file" ||
      fail "$file signed with the signed package's signatures is not the signed package"
  done
  for code_of in package_code_of product_code_of; do
    [ "$($code_of "$scratch/again/$name.msi")" != "$($code_of "$scratch/later/$name.msi")" ] ||
      fail "$name.msi: ${code_of%_of} stays the same at another source time"
  done
done
echo "ok: the packages are made the same again elsewhere, other at another source time, and" \
  "signed alike from the signed packages' signatures"

# What the prefix holds: its files, and its registry as regedit exports it.
snapshot() {
  (cd "$WINEPREFIX/drive_c" && find . -mindepth 1 | LC_ALL=C sort) >"$1.files"
  wine regedit /E "$(win "$1.reg")" >/dev/null 2>&1
  iconv -f UTF-16 -t UTF-8 "$1.reg" | tr -d '\r' >"$1.registry"
}
query() { wine reg query "$@" 2>/dev/null | iconv -f CP932 -t UTF-8 | tr -d '\r'; }
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# The program's entries in Apps & features, each as one paragraph of reg's output.
uninstall_entries() {
  query "$uninstall" /s | awk -v RS= '/DisplayName +REG_SZ +ペリモ\n/'
}
# A GUID as Windows Installer writes it in its keys: each of the first three fields reversed,
# then the rest byte by byte, each byte's two digits swapped.
packed() {
  local hex=${1//[\{\}-]/}
  printf '%s%s%s' "$(rev <<<"${hex:0:8}")" "$(rev <<<"${hex:8:4}")" "$(rev <<<"${hex:12:4}")"
  sed -E 's/(.)(.)/\2\1/g' <<<"${hex:16}"
}
# The program answers its version and passes the end-to-end check.
check_program() {
  local exe=$1 expected=$2
  local answer
  answer=$(wine "$exe" --version 2>/dev/null | tr -d '\r')
  [ "$answer" = "perimo $expected" ] || fail "$exe answers --version with '$answer'"
  wine build/windows-x86_64/perimo_e2e.exe "$exe" "$(win tests/fixtures/shift_jis.txt)"
}
seconds() { date +%s.%N; }
since() { awk -v start="$1" -v now="$(seconds)" 'BEGIN { printf "%.1f", now - start }'; }

classes='HKLM\Software\Classes'
snapshot "$scratch/before"
# The default programs of the types: the values of their keys, when they have one.
defaults() {
  local type
  for type in txt log; do
    query "$classes\\.$type" /ve | grep 'REG_' | grep -v '値の設定なし' || true
  done
}
defaults_before=$(defaults)
msi=$packages/perimo-$version-x64.msi
start=$(seconds)
wine msiexec /i "$(win "$msi")" /qn || fail "msiexec /i did not install the x64 MSI"
wineserver -w
install_time=$(since "$start")
installed=$WINEPREFIX/drive_c/Program\ Files/Perimo
[ -f "$installed/perimo.exe" ] && [ -f "$installed/LICENSE.txt" ] ||
  fail "nothing in C:\\Program Files\\Perimo"
# Windows puts it in the Start menu of all users; Wine's msiexec in the installing user's.
link=
for menu in ProgramData/Microsoft/Windows users/"$(id -un)"/AppData/Roaming/Microsoft/Windows; do
  candidate="$WINEPREFIX/drive_c/$menu/Start Menu/Programs/ペリモ.lnk"
  [ ! -f "$candidate" ] || link=$candidate
done
[ -n "$link" ] || fail "no Start menu shortcut"
grep -qaF 'C:\Program Files\Perimo\perimo.exe' "$link" ||
  fail "the Start menu shortcut does not point at the program"
# Apps & features: name, version, publisher and size from the entry, the icon from the
# product's own key (Windows fills EstimatedSize in from its costing; Wine leaves it 0).
entry=$(uninstall_entries)
size=$(msiinfo export "$msi" Property | sed -n 's/^ARPSIZE\t//p' | tr -d '\r')
for expected in "DisplayName    REG_SZ    ペリモ" "DisplayVersion    REG_SZ    $version" \
  "Publisher    REG_SZ    ペリモ制作室" "Size    REG_SZ    $size" "EstimatedSize    REG_DWORD" \
  "UninstallString    REG_EXPAND_SZ    MsiExec.exe /X{"; do
  grep -q "$expected" <<<"$entry" || fail "the Apps & features entry lacks $expected: $entry"
done
product_code=$(product_code_of "$msi")
icon=$(query "$classes\\Installer\\Products\\$(packed "$product_code")" /v ProductIcon)
grep -q 'perimo.ico' <<<"$icon" || fail "the product has no icon for Apps & features"
command=$(query "$classes\\Applications\\perimo.exe\\shell\\open\\command" /ve)
grep -qF '"C:\Program Files\Perimo\perimo.exe" "%1"' <<<"$command" ||
  fail "Open with does not start the program: $command"
types=$(query "$classes\\Applications\\perimo.exe\\SupportedTypes")
grep -q '\.txt' <<<"$types" && grep -q '\.log' <<<"$types" || fail "SupportedTypes: $types"
for type in txt log; do
  grep -q Perimo.TextFile <<<"$(query "$classes\\.$type\\OpenWithProgids" /v Perimo.TextFile)" ||
    fail ".$type has no OpenWithProgids entry"
done
grep -qF 'perimo.exe" "%1"' <<<"$(query "$classes\\Perimo.TextFile\\shell\\open\\command" /ve)" ||
  fail "the ProgID does not open the program"
[ "$(defaults)" = "$defaults_before" ] ||
  fail "the install changed the default program of .txt or .log"
check_program 'C:\Program Files\Perimo\perimo.exe' "$version"
echo "ok: the x64 MSI installs silently in $install_time s: program, shortcut, Apps & features," \
  "Open with"

# Installs an MSI over what is there; the program's one entry in Apps & features must then have
# the version given.
install_over() {
  local msi=$1 expected=$2
  wine msiexec /i "$(win "$msi")" /qn || fail "msiexec /i did not install $(basename "$msi")"
  wineserver -w
  local entries
  entries=$(uninstall_entries)
  [ "$(grep -c DisplayName <<<"$entries")" = 1 ] &&
    grep -q "DisplayVersion    REG_SZ    $expected" <<<"$entries" ||
    fail "$(basename "$msi") did not replace what was there: $entries"
  [ -f "$installed/perimo.exe" ] || fail "$(basename "$msi") left no program"
}
# Another build of the same version, then the newer one; then the older one must not go over it.
install_over "$scratch/again/perimo-$version-x64.msi" "$version"
install_over "$scratch/newer/perimo-$newer-x64.msi" "$newer"
if wine msiexec /i "$(win "$msi")" /qn; then fail "$version went over $newer"; fi
wineserver -w
grep -q "DisplayVersion    REG_SZ    $newer" <<<"$(uninstall_entries)" ||
  fail "the refused downgrade changed what was installed"
again_code=$(product_code_of "$scratch/again/perimo-$version-x64.msi")
newer_code=$(product_code_of "$scratch/newer/perimo-$newer-x64.msi")
echo "ok: another build of $version replaces it, $newer replaces that, $version does not go" \
  "over $newer (one entry in Apps & features)"

start=$(seconds)
wine msiexec /x "$(win "$scratch/newer/perimo-$newer-x64.msi")" /qn ||
  fail "msiexec /x did not remove the program"
wineserver -w
removal_time=$(since "$start")
snapshot "$scratch/after"
# Whatever is there now that was not before: no file but Windows Installer's own (empty) folder,
# and no registry line that names the program, its files or its product, upgrade and component
# codes.
added_files=$(comm -13 "$scratch/before.files" "$scratch/after.files")
added_registry=$(comm -13 <(sort "$scratch/before.registry") <(sort "$scratch/after.registry"))
ours="perimo|ペリモ"
for code in "$product_code" "$again_code" "$newer_code" "$upgrade_code" \
  $(msiinfo export "$msi" Component | grep -o '{[0-9A-F-]*}'); do
  ours="$ours|$(packed "$code")|${code//[\{\}]/}"
done
if grep -v '^\./windows/Installer$' <<<"$added_files" | grep -q . ||
  grep -Eiq "$ours" <<<"$added_registry"; then
  printf '%s\n' "$added_files" "$added_registry" >&2
  fail "the removal left something behind"
fi
[ -z "$(uninstall_entries)" ] || fail "Apps & features still lists the program"
echo "ok: msiexec /x removes it silently in $removal_time s, leaving nothing behind"

# The portable program, from a folder with spaces and Japanese in its path; it writes nothing
# beside itself.
folder="$WINEPREFIX/drive_c/users/Public/ペリモ テスト/持ち運び 版"
mkdir -p "$folder"
unzip -q "$packages/perimo-$version-x64.zip" -d "$folder"
portable=$folder/perimo-$version-x64
verify_signature "$portable/perimo.exe"
ls -A "$portable" >"$scratch/portable-before"
check_program "$(win "$portable/perimo.exe")" "$version"
ls -A "$portable" | diff "$scratch/portable-before" - >&2 ||
  fail "the portable program wrote beside itself"
rm -rf "$WINEPREFIX/drive_c/users/Public/ペリモ テスト"
echo "ok: the x64 zip runs from $(win "$portable")"
echo "Windows packages: install $install_time s, removal $removal_time s under Wine"
