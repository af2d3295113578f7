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

# shellcheck source=SCRIPTDIR/loading_files.sh
source "$(dirname "$0")/loading_files.sh"
make_loading_files "$folder"

printf 'load average: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-22s %9s %9s %9s %13s %13s\n' file iconv before after 'before/iconv' 'after/iconv'
for k in "${!loading_files[@]}"; do
    file=$folder/${loading_files[k]}
    : >"$folder/iconv"
    : >"$folder/before"
    : >"$folder/after"
    for ((run = 0; run < runs; run++)); do
        iconv_time "$file" "${loading_encodings[k]}" >>"$folder/iconv"
        "$before" --load-time "$file" 2>/dev/null >>"$folder/before"
        "$after" --load-time "$file" 2>/dev/null >>"$folder/after"
    done
    i=$(median <"$folder/iconv")
    b=$(median <"$folder/before")
    a=$(median <"$folder/after")
    printf '%-22s %9.3f %9.3f %9.3f %13.2f %13.2f\n' "${loading_files[k]}" "$i" "$b" "$a" \
        "$(echo "$b / $i" | bc -l)" "$(echo "$a / $i" | bc -l)"
done
printf 'load average: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
