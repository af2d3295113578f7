#!/usr/bin/env bash
# Loading speed of two builds side by side, against iconv, for 64 MiB of Windows-31J, EUC-JP,
# UTF-8 and ISO-2022-JP. Runs alternate (iconv, before, after) so that a busy moment on the
# machine weighs on all alike; each figure is the median of the runs, each run of a build the
# fastest of its three loads in one process (perimo_bench_loading --load-time).
#
#   compare_loading.sh BEFORE_BENCH_LOADING AFTER_BENCH_LOADING [RUNS]
#
# e.g. with a build of the earlier commit in build/before:
#   git worktree add /tmp/before <commit> && cmake -S /tmp/before -B build/before -G Ninja \
#     -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DPERIMO_BENCHMARKS=ON &&
#   cmake --build build/before --target perimo_bench_loading
#   bench/compare_loading.sh build/before/bench/perimo_bench_loading \
#     build/bench/bench/perimo_bench_loading 7
set -euo pipefail

before=$(realpath "$1")
after=$(realpath "$2")
runs=${3:-5}
export QT_QPA_PLATFORM=offscreen
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

line='日本語のテキストを一行ずつ読み込んで、ペリモのタイトルに流します。ABC 123'
make_file() { # name iconv-encoding extra-characters
    (set +o pipefail; yes "$line$3" | head -n 1000000 | iconv -f UTF-8 -t "$2" |
        head -c $((64 << 20)) >"$folder/$1")
}
make_file shift_jis.txt CP932 ' ～①'
make_file euc_jp.txt EUC-JP-MS ' ～①'
make_file utf8.txt UTF-8 ' ～①'
make_file iso_2022_jp.txt ISO-2022-JP ''

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
# iconv's own decoding, to UTF-16 as the title takes it, in seconds.
iconv_time() {
    local start end
    start=$EPOCHREALTIME
    iconv -f "$2" -t UTF-16LE "$1" >/dev/null 2>&1 || true
    end=$EPOCHREALTIME
    echo "$end - $start" | bc
}

printf 'load average: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-22s %9s %9s %9s %13s %13s\n' file iconv before after 'before/iconv' 'after/iconv'
for pair in shift_jis.txt:CP932 euc_jp.txt:EUC-JP-MS utf8.txt:UTF-8 iso_2022_jp.txt:ISO-2022-JP; do
    file=$folder/${pair%%:*}
    : >"$folder/iconv" >"$folder/before" >"$folder/after"
    for ((run = 0; run < runs; run++)); do
        iconv_time "$file" "${pair#*:}" >>"$folder/iconv"
        "$before" --load-time "$file" 2>/dev/null >>"$folder/before"
        "$after" --load-time "$file" 2>/dev/null >>"$folder/after"
    done
    i=$(median <"$folder/iconv")
    b=$(median <"$folder/before")
    a=$(median <"$folder/after")
    printf '%-22s %9.3f %9.3f %9.3f %13.2f %13.2f\n' "${pair%%:*}" "$i" "$b" "$a" \
        "$(echo "$b / $i" | bc -l)" "$(echo "$a / $i" | bc -l)"
done
printf 'load average: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
