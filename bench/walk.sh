#!/usr/bin/env bash
# Times a Standard search with default wildcards, and the same search with every
# non-content filter in use, against a bare FindFirstFileW walk of the same tree under
# the project's Wine, and prints the medians and their ratios.
#   bench/walk.sh [RUNS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
runs="${1:-7}"
tree="$here/bench/out/tree"

scripts/build --target bench_walk_bare --target bench_walk_engine >/dev/null

if [ ! -f "$tree/.complete" ]; then
    # Tens of thousands of entries in a realistic shape: several copies of the system's
    # header folders. Only names and folders matter to a walk, so files are copied empty.
    rm -rf "$tree"
    mkdir -p "$tree"
    for i in 1 2 3; do
        cp -r --no-dereference --attributes-only /usr/include "$tree/include$i"
        if [ -d /usr/share/mingw-w64/include ]; then
            cp -r --no-dereference --attributes-only /usr/share/mingw-w64/include "$tree/mingw$i"
        fi
    done
    touch "$tree/.complete"
fi
echo "tree: $(find "$tree" -type f | wc -l) files, $(find "$tree" -type d | wc -l) folders"

export LC_ALL=C.UTF-8 TZ=UTC
scripts/wine-env --server
wtree="Z:$(echo "$tree" | tr '/' '\\')"

run() { scripts/wine-env wine64 "build/bench/bench_$1.exe" "$wtree" "${@:2}" </dev/null 2>/dev/null | tr -d '\r'; }

# One warm-up each, then alternate so both see the same cache state.
run walk_bare >/dev/null
run walk_engine >/dev/null
run walk_engine filters >/dev/null
bare=()
engine=()
filters=()
for _ in $(seq 1 "$runs"); do
    b=$(run walk_bare)
    e=$(run walk_engine)
    f=$(run walk_engine filters)
    echo "bare:    $b"
    echo "engine:  $e"
    echo "filters: $f"
    bare+=("$(echo "$b" | sed -n 's/.*ms=\([0-9.]*\).*/\1/p')")
    engine+=("$(echo "$e" | sed -n 's/.*ms=\([0-9.]*\).*/\1/p')")
    filters+=("$(echo "$f" | sed -n 's/.*ms=\([0-9.]*\).*/\1/p')")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
mb=$(median "${bare[@]}")
me=$(median "${engine[@]}")
mf=$(median "${filters[@]}")
awk -v b="$mb" -v e="$me" 'BEGIN { printf "median bare %.1f ms, engine %.1f ms, ratio engine/bare %.2f\n", b, e, e / b }'
awk -v b="$mb" -v f="$mf" 'BEGIN { printf "median bare %.1f ms, engine with every filter %.1f ms, ratio filters/bare %.2f\n", b, f, f / b }'
