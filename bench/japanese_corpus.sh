#!/usr/bin/env bash
# Builds a corpus of real Japanese texts for perimo_bench_encodings from what Debian packages ship
# (scripts/deps.sh lists them): the Japanese manual pages (manpages-ja), the SKK dictionary
# (skkdic) and the Debian Reference (debian-reference-ja). The texts are cut into short (under 200
# bytes), medium and long (up to 1 MiB) pieces and converted with iconv into each encoding:
#   OUT/utf-8, utf-8-bom       as written, without and with a byte-order mark
#   OUT/windows-31j            CP932, every other piece with CR LF line ends
#   OUT/euc-jp, iso-2022-jp    iconv's EUC-JP and ISO-2022-JP (JIS mappings); EUC-JP-MS or
#                              ISO-2022-JP-3 for a text that needs their characters
#   OUT/damaged                UTF-8 and code pages cut inside a character, stray bytes, UTF-8
#                              logs with lines in a code page
# OUT/expected holds, for each name, the text a reader should show: the lines as UTF-8, each
# ended by LF. A text that an encoding cannot hold exactly is left out of that encoding's set.
#   bench/japanese_corpus.sh OUT        (quick when OUT is already built by this script)
set -euo pipefail
out=$1
stamp="$out/.built-by-$(cksum <"$0" | cut -d' ' -f1)"
[ -e "$stamp" ] && exit 0
rm -rf "$out"
mkdir -p "$out"/{source,utf-8,utf-8-bom,windows-31j,euc-jp,iso-2022-jp,damaged,expected}
export LC_ALL=C
src=$out/source

man_pages=(/usr/share/man/ja/man*/*.gz)
dictionary=$src/dictionary
iconv -f EUC-JP -t UTF-8 /usr/share/skk/SKK-JISYO.L >"$dictionary"
reference=$src/reference
zcat /usr/share/debian-reference/debian-reference.ja.txt.gz >"$reference"

# Medium pieces: every fourth manual page (one long page becomes a long piece).
for ((i = 0; i < ${#man_pages[@]}; i += 4)); do
  page=${man_pages[i]##*/}
  zcat "${man_pages[i]}" >"$src/man-${page%.gz}"
done
# Short pieces: one to three lines holding Japanese, under 200 bytes, from every twentieth line of
# the manual pages and of the dictionary (headwords in kana, kanji and okurigana).
short_pieces() {  # prefix step
  awk -v prefix="$1" -v step="$2" -v dir="$src" '
    n == 100 { next }
    /[\200-\377]/ && length($0) < 90 && !/^;/ {
      if (++seen % step) next
      lines = 1 + seen % 3; piece = $0
      while (--lines > 0 && (getline next_line) > 0 && length(piece next_line) < 190)
        piece = piece "\n" next_line
      printf "%s\n", piece > (dir "/" prefix "-" ++n); close(dir "/" prefix "-" n)
    }'
}
zcat "${man_pages[@]}" | short_pieces short-man 97
short_pieces short-dictionary 1500 <"$dictionary"
# Long pieces: stretches of the dictionary and of the Debian Reference, and all of it.
for kib in 64 128 256 512 1024; do
  for source in dictionary reference; do
    for start in 1 3; do
      dd if="$src/$source" bs=1024 skip=$((start * kib / 2)) count="$kib" status=none |
        awk 'NR > 1' | sed '$d' >"$src/long-$source-$kib-$start"
    done
  done
done
dd if="$reference" bs=1024 count=1023 status=none | sed '$d' >"$src/long-reference-whole"
# A piece of nothing but ASCII says nothing about recognition.
for piece in "$src"/*; do
  grep -q $'[\x80-\xff]' "$piece" || rm "$piece"
done
rm "$dictionary" "$reference"

# Whether converting to code and back gives the text again.
round_trips() {  # file code
  iconv -f UTF-8 -t "$2" "$1" 2>/dev/null | iconv -f "$2" -t UTF-8 2>/dev/null | cmp -s - "$1"
}
# Converts with the first code that holds the text exactly.
convert_first() {  # file to code...
  local code
  for code in "${@:3}"; do
    if round_trips "$1" "$code"; then
      iconv -f UTF-8 -t "$code" "$1" >"$2"
      return
    fi
  done
}
for piece in "$src"/*; do
  name=${piece##*/}
  cp "$piece" "$out/expected/$name"
  cp "$piece" "$out/utf-8/$name"
  { printf '\xEF\xBB\xBF'; cat "$piece"; } >"$out/utf-8-bom/$name"
  if round_trips "$piece" CP932; then
    if ((RANDOM % 2)); then
      iconv -f UTF-8 -t CP932 "$piece" | sed 's/$/\r/' >"$out/windows-31j/$name"
    else
      iconv -f UTF-8 -t CP932 "$piece" >"$out/windows-31j/$name"
    fi
  fi
  convert_first "$piece" "$out/euc-jp/$name" EUC-JP EUC-JP-MS
  convert_first "$piece" "$out/iso-2022-jp/$name" ISO-2022-JP ISO-2022-JP-3
done

# Damaged files, each with the text it should read as.
replacement=$'\xEF\xBF\xBD'
damaged() {  # name expected-text; the bytes come on standard input
  cat >"$out/damaged/$1"
  printf '%s' "$2" >"$out/expected/$1"
}
n=0
for piece in "$src"/short-*; do
  ((++n % 5 == 0)) || continue
  text=$(cat "$piece")
  # Cut inside the last character: one U+FFFD for what is left of it.
  last=$(printf '%s' "$text" | tail -c 3)
  case $last in
    *[$'\xe0'-$'\xef']??)
      printf '%s' "$text" | head -c -1 | damaged "utf-8-cut-${piece##*/}" \
        "${text%???}$replacement"$'\n'
      ;;
  esac
  # A stray Latin-1 byte (é) where a space was.
  if [[ $text == *" "* ]]; then
    printf '%s\n' "${text/ /$'\xe9'}" | damaged "utf-8-stray-${piece##*/}" \
      "${text/ /$replacement}"$'\n'
  fi
  # Code pages cut after the lead byte of their last character.
  for code in CP932 EUC-JP; do
    encoded=$(iconv -f UTF-8 -t "$code" <<<"$text" 2>/dev/null) || continue
    [[ $(iconv -f "$code" -t UTF-8 <<<"$encoded" 2>/dev/null) == "$text" ]] || continue
    lastchar=$(printf '%s' "$text" | tail -c 3)
    [[ $lastchar == [$'\xe0'-$'\xef']?? ]] || continue
    encoded_last=$(printf '%s' "$lastchar" | iconv -f UTF-8 -t "$code" 2>/dev/null) || continue
    ((${#encoded_last} == 2)) || continue
    printf '%s' "${encoded%?}" | damaged "$code-cut-${piece##*/}" \
      "${text%???}$replacement"$'\n'
  done
done
# UTF-8 logs joined from two systems: every third line that holds Japanese in Windows-31J.
n=0
for piece in "$src"/man-*; do
  ((++n % 10 == 0)) || continue
  round_trips "$piece" CP932 || continue
  cp "$piece" "$out/expected/mixed-${piece##*/}"
  iconv -f UTF-8 -t CP932 "$piece" >"$src/cp932"
  awk 'NR == FNR { cp932[FNR] = $0; next }
       { print /[\200-\377]/ && ++japanese % 3 == 0 ? cp932[FNR] : $0 }' \
    "$src/cp932" "$piece" >"$out/damaged/mixed-${piece##*/}"
done
rm -f "$src/cp932"
touch "$stamp"
