#!/usr/bin/env bash
# Builds a corpus of real Japanese texts for perimo_bench_encodings from what Debian packages ship
# (scripts/deps.sh lists them): the Japanese manual pages (manpages-ja), the SKK dictionary
# (skkdic) and the Debian Reference (debian-reference-ja), and the few Japanese characters among
# ASCII of message catalogues, HTML, changelogs and READMEs. The texts are cut into short (under
# 200 bytes), sparse, medium and long (up to 1 MiB) pieces and converted with iconv into each
# encoding:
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

# Sparse pieces: a few Japanese characters among ASCII, the line holding them with up to two lines
# before it, where the piece holds 2 to 12 bytes beyond ASCII: message catalogues (an entry each),
# HTML, changelogs (names in kanji, and Latin names that EUC-JP holds in JIS X 0212) and READMEs.
sparse_pieces() {  # prefix step
  LC_ALL=C awk -v prefix="$1" -v step="$2" -v dir="$src" '
    function beyond_ascii(s) { return gsub(/[\200-\377]/, "", s) }
    n == 60 { next }
    {
      count = beyond_ascii($0)
      if (count >= 2 && count <= 12 && length($0) < 160 && !(++seen % step)) {
        piece = $0
        for (back = 1; back <= 2 && back <= NR - 1; ++back)
          if (beyond_ascii(piece before[back]) <= 12) piece = before[back] "\n" piece
        printf "%s\n", piece > (dir "/" prefix "-" ++n); close(dir "/" prefix "-" n)
      }
      before[2] = before[1]; before[1] = $0
    }'
}
for catalogue in /usr/share/locale/ja/LC_MESSAGES/*.mo; do
  msgunfmt "$catalogue" 2>/dev/null | awk 'BEGIN { RS = ""; ORS = "\n\n" } NR > 1'
done | awk 'BEGIN { RS = ""; ORS = "\n" }
  { entry = $0; gsub(/\n/, "\001", entry); print entry }' |
  LC_ALL=C awk '{ s = $0; if (gsub(/[\200-\377]/, "", s) <= 12) print }' |
  sparse_pieces catalogue 40
for piece in "$src"/catalogue-*; do tr '\001' '\n' <"$piece" >"$piece.tmp" && mv "$piece.tmp" "$piece"; done
cat /usr/share/debian-reference/*.ja.html | sed 's/></>\n</g' | sparse_pieces html 25
zcat /usr/share/doc/*/changelog.Debian.gz 2>/dev/null | sparse_pieces changelog 20
for readme in /usr/share/doc/*/README* /usr/share/doc/*/*/README*; do
  case $readme in *.gz) zcat "$readme" ;; *) cat "$readme" ;; esac 2>/dev/null
done | sparse_pieces readme 5
# Tables of full-width letters or digits and their ASCII, tab-separated.
for rows in 3 10 26; do
  perl -CS -e 'printf "%s\t%s\n", chr(0xFF21 + $_), chr(65 + $_) for 0 .. $ARGV[0] - 1' \
    "$rows" >"$src/table-letters-$rows"
  perl -CS -e 'printf "%s\t%s\n", chr(0xFF10 + $_ % 10), $_ % 10 for 0 .. $ARGV[0] - 1' \
    "$rows" >"$src/table-digits-$rows"
done
# A long piece written the Microsoft way (～ ∥ － ￠ ￡ ￢ where the dictionary has JIS's 〜 ‖ − ¢ £ ¬),
# with full-width minus signs and tildes from its start and the first character that only
# Microsoft's mapping has (NEC row 13) past 190 KiB.
{
  printf 'temperature \xEF\xBC\x8D5 /\xEF\xBC\x8D5\xE5\xBA\xA6/ \xEF\xBD\x9E\n'
  dd if="$dictionary" bs=1000 count=195 status=none | sed '$d'
  printf '\xE2\x91\xA0 /\xE2\x91\xA0/\n'
  dd if="$dictionary" bs=1000 skip=195 count=800 status=none | sed '1d;$d'
} | perl -CSD -pe 'tr/\x{301C}\x{2016}\x{2212}\x{A2}\x{A3}\x{AC}/\x{FF5E}\x{2225}\x{FF0D}\x{FFE0}\x{FFE1}\x{FFE2}/' \
  >"$src/long-microsoft-late"
# A piece of nothing but ASCII says nothing about recognition; one that is not UTF-8 (a catalogue
# in another encoding) has no text to expect.
for piece in "$src"/*; do
  grep -q $'[\x80-\xff]' "$piece" && iconv -f UTF-8 -t UTF-8 "$piece" >/dev/null 2>&1 ||
    rm "$piece"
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
