#!/usr/bin/env bash
# Times a Summary search against a Standard search of the walk benchmark tree, both
# through their results lists without a view, and prints the medians and their ratio.
#   bench/summary.sh [RUNS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
runs="${1:-7}"
tree="$here/bench/out/tree"

scripts/build --target bench_summary >/dev/null
if [ ! -f "$tree/.complete" ]; then
    # The tree of bench/walk.sh: several copies of the system's header folders.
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
run() { scripts/wine-env wine64 build/bench/bench_summary.exe "$1" "$wtree" </dev/null 2>/dev/null | tr -d '\r'; }

run standard >/dev/null
run summary >/dev/null
standard=()
summary=()
for _ in $(seq 1 "$runs"); do
    s=$(run standard)
    m=$(run summary)
    echo "standard: $s   summary: $m"
    standard+=("$(echo "$s" | sed -n 's/.*ms=\([0-9.]*\).*/\1/p')")
    summary+=("$(echo "$m" | sed -n 's/.*ms=\([0-9.]*\).*/\1/p')")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
ms=$(median "${standard[@]}")
mm=$(median "${summary[@]}")
awk -v s="$ms" -v m="$mm" 'BEGIN { printf "median standard %.1f ms, summary %.1f ms, ratio summary/standard %.2f\n", s, m, m / s }'
