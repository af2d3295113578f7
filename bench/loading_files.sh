# shellcheck shell=bash disable=SC2034  # the names are for the scripts that source this
# The four 64 MiB files the loading comparisons read, and how they time iconv on them. Sourced.

loading_names=(Windows-31J EUC-JP UTF-8 ISO-2022-JP)
loading_files=(shift_jis.txt euc_jp.txt utf8.txt iso_2022_jp.txt)
loading_encodings=(CP932 EUC-JP-MS UTF-8 ISO-2022-JP)

# Makes the files in folder: a million lines of Japanese, cut at 64 MiB.
make_loading_files() {
    local folder=$1 i
    local line='日本語のテキストを一行ずつ読み込んで、ペリモのタイトルに流します。ABC 123'
    local extras=(' ～①' ' ～①' ' ～①' '')
    for i in "${!loading_files[@]}"; do
        (set +o pipefail; yes "$line${extras[i]}" | head -n 1000000 |
            iconv -f UTF-8 -t "${loading_encodings[i]}" | head -c $((64 << 20)) >"$folder/${loading_files[i]}")
    done
}

# iconv's own decoding of a file on one core, to UTF-16 as the title takes it, in seconds. iconv
# stops with an error at the character the cut at 64 MiB leaves short, after decoding all before it.
iconv_time() { # file encoding
    local start end
    start=$EPOCHREALTIME
    iconv -f "$2" -t UTF-16LE "$1" >/dev/null 2>&1 || true
    end=$EPOCHREALTIME
    echo "$end - $start" | bc
}

# iconv decoding a file into memory it keeps, after three idle seconds as a first load comes after
# the program's start, so that it pays for new memory as the program does: its output goes to a
# file in /dev/shm, removed after the run. In seconds, the idle ones not counted.
iconv_kept_time() { # file encoding
    local start end out
    out=$(mktemp /dev/shm/perimo-iconv.XXXXXX)
    sleep 3
    start=$EPOCHREALTIME
    iconv -f "$2" -t UTF-16LE "$1" >"$out" 2>/dev/null || true
    end=$EPOCHREALTIME
    rm -f "$out"
    echo "$end - $start" | bc
}

# The median of the numbers on standard input, one a line.
median() {
    sort -n | awk '{ a[NR] = $1 } END { print NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}
