#!/usr/bin/env bash
# Times a Text content search for one ASCII word over a tree of text files against
# reading the same files in 8,192-byte blocks under the same Wine, and, as a reference
# figure, against native `grep -rlF` on the same tree. Prints the medians and ratios.
#   bench/content.sh [RUNS] [MIB]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
runs="${1:-5}"
mib="${2:-300}"
tree="$here/bench/out/content"

scripts/build --target bench_content_search >/dev/null
export LC_ALL=C.UTF-8 TZ=UTC
scripts/wine-env --server
wtree="Z:$(echo "$tree" | tr '/' '\\')"
run() { scripts/wine-env wine64 build/bench/bench_content_search.exe "$@" </dev/null 2>/dev/null | tr -d '\r'; }

if [ ! -f "$tree/.complete-$mib" ]; then
    rm -rf "$tree"
    mkdir -p "$tree"
    run generate "$wtree" "$mib"
    touch "$tree/.complete-$mib"
fi
echo "tree: $(find "$tree" -type f -name '*.txt' | wc -l) files, $(du -sm "$tree" | cut -f1) MiB"

# Everything from the page cache: one warm-up pass of each.
cat "$tree"/*/*.txt >/dev/null
run read "$wtree" >/dev/null
run search "$wtree" quixotic >/dev/null

ms() { sed -n 's/.*ms=\([0-9.]*\).*/\1/p'; }
read_ms=()
search_ms=()
grep_ms=()
for _ in $(seq 1 "$runs"); do
    r=$(run read "$wtree")
    s=$(run search "$wtree" quixotic)
    t0=$(date +%s%N)
    matches=$(grep -rlF quixotic "$tree" | wc -l)
    t1=$(date +%s%N)
    g=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')
    echo "read:   $r"
    echo "search: $s"
    echo "grep:   files=$matches ms=$g"
    read_ms+=("$(echo "$r" | ms)")
    search_ms+=("$(echo "$s" | ms)")
    grep_ms+=("$g")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
mr=$(median "${read_ms[@]}")
ms_=$(median "${search_ms[@]}")
mg=$(median "${grep_ms[@]}")
awk -v r="$mr" -v s="$ms_" -v g="$mg" 'BEGIN {
    printf "median read %.1f ms, search %.1f ms, grep -rlF %.1f ms\n", r, s, g
    printf "ratio search/read %.2f (target <= 1.5), search/grep %.2f\n", s / r, s / g
}'
