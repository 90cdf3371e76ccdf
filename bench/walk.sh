#!/usr/bin/env bash
# Times searches of one tree against a bare FindFirstFileW walk of the same tree under
# the project's Wine, and prints the medians and their ratios: a Standard search with
# default wildcards, the same with every non-content filter in use, with one and with
# three file wildcards, and a Summary search.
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

# Each case is the walk_engine arguments (none: a Standard search with default wildcards).
cases=("" "filters" "files=*.h" "files=*.h;*.c;*.hpp" "summary")
names=("engine" "every filter" "*.h" "*.h;*.c;*.hpp" "summary")
# One warm-up each, then alternate so that all see the same cache state.
run walk_bare >/dev/null
for c in "${cases[@]}"; do run walk_engine $c >/dev/null; done
ms() { echo "$1" | sed -n 's/.*ms=\([0-9.]*\).*/\1/p'; }
bare=()
declare -A times
for _ in $(seq 1 "$runs"); do
    b=$(run walk_bare)
    line="bare: $b"
    bare+=("$(ms "$b")")
    for i in "${!cases[@]}"; do
        e=$(run walk_engine ${cases[$i]})
        line="$line | ${names[$i]}: $e"
        times[$i]="${times[$i]:-} $(ms "$e")"
    done
    echo "$line"
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
mb=$(median "${bare[@]}")
echo "median bare walk ${mb} ms"
for i in "${!cases[@]}"; do
    # shellcheck disable=SC2086
    me=$(median ${times[$i]})
    awk -v n="${names[$i]}" -v b="$mb" -v e="$me" 'BEGIN { printf "median %-16s %8.1f ms, ratio to bare %.2f\n", n, e, e / b }'
done
