#!/usr/bin/env bash
# Duplicate search benchmark: the grouped pass against the plain pairwise pass (same
# process, same candidates) and against native jdupes on the same trees.
#   bench/dups.sh [REAL_TREE]      (default /usr/include)
# Environment: BENCH_DIR (default /tmp/bl-bench-dups), LITERAL_BUDGET seconds for the
# pairwise pass on the large tree before its time is extrapolated (default 60).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
real_tree="${1:-/usr/include}"
dir="${BENCH_DIR:-/tmp/bl-bench-dups}"
budget="${LITERAL_BUDGET:-60}"
scripts/build --target bench_dups >/dev/null
scripts/wine-env --server
bench() { scripts/wine-env wine64 build/bench/bench_dups.exe "$@" </dev/null 2>&1 | tr -d '\r'; }
winpath() { echo "Z:$1" | tr '/' '\\'; }
field() { sed -n "s/.* $1=\([0-9.]*\)s\{0,1\} .*/\1/p; s/.* $1=\([0-9.]*\)s\{0,1\}\$/\1/p" | head -1; }

if [ ! -f "$dir/.large-ready" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    python3 bench/gen_dups_tree.py "$dir/large" 20000 4000
    python3 bench/gen_dups_tree.py "$dir/small" 2000 400
    python3 bench/gen_dups_tree.py "$dir/bigfiles" 200 200 4000000
    touch "$dir/.large-ready"
fi
command -v jdupes >/dev/null || { echo "jdupes missing: apt-get install jdupes (benchmark only)"; exit 1; }

ratio() { python3 -c "import sys; a,b=float(sys.argv[1]),float(sys.argv[2]); print(f'{a/b:.1f}' if b>0 else 'inf')" "$1" "$2"; }
jdupes_time() {
    local start end
    cat "$(find "$1" -type f | head -1)" >/dev/null
    start=$(date +%s.%N)
    jdupes -r -q "$1" >/dev/null
    end=$(date +%s.%N)
    python3 -c "print(f'{$end-$start:.3f}')"
}

echo "== small generated tree (2,000 files, 400 of one size): both passes in full"
# Warm the page cache first so both passes read from memory.
bench fast 2 "$(winpath "$dir/small")" >/dev/null
f=$(bench fast 2 "$(winpath "$dir/small")"); echo "$f"
l=$(bench literal 2 "$(winpath "$dir/small")"); echo "$l"
echo "pass speed-up (measured): $(ratio "$(echo "$l" | field pass)" "$(echo "$f" | field pass)")x"

echo "== large generated tree (20,000 files, 4,000 of one size)"
bench fast 2 "$(winpath "$dir/large")" >/dev/null
f=$(bench fast 2 "$(winpath "$dir/large")"); echo "$f"
l=$(bench literal 2 "$(winpath "$dir/large")" 1 "$budget"); echo "$l"
echo "pass speed-up (pairwise time extrapolated from ${budget}s): $(ratio "$(echo "$l" | field pass)" "$(echo "$f" | field pass)")x"
j=$(jdupes_time "$dir/large")
ours=$(python3 -c "print($(echo "$f" | field walk) + $(echo "$f" | field pass))")
echo "jdupes -r: ${j}s; ours walk+pass ${ours}s under Wine: $(ratio "$ours" "$j")x jdupes"

echo "== large files (200 files of 4,000,000 bytes, first blocks shared in pairs): memory"
bench fast 2 "$(winpath "$dir/bigfiles")"

echo "== real tree $real_tree"
bench fast 2 "$(winpath "$real_tree")" >/dev/null
f=$(bench fast 2 "$(winpath "$real_tree")"); echo "$f"
l=$(bench literal 2 "$(winpath "$real_tree")" 1 "$budget"); echo "$l"
echo "pass speed-up: $(ratio "$(echo "$l" | field pass)" "$(echo "$f" | field pass)")x"
j=$(jdupes_time "$real_tree")
ours=$(python3 -c "print($(echo "$f" | field walk) + $(echo "$f" | field pass))")
echo "jdupes -r: ${j}s; ours walk+pass ${ours}s under Wine: $(ratio "$ours" "$j")x jdupes"
for m in "5 1" "5 3"; do
    set -- $m
    echo "-- mode $1 names $2"
    bench fast "$1" "$(winpath "$real_tree")" "$2"
done
