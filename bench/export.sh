#!/usr/bin/env bash
# Times the unattended CSV export of the walk benchmark tree (the whole program: start,
# settings file, search, sort, write) against the bare FindFirstFileW walk of the same
# tree, both as whole processes, and prints the medians and their ratio.
#   bench/export.sh [RUNS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
runs="${1:-5}"
tree="$here/bench/out/tree"
if [ ! -f "$tree/.complete" ]; then
    # The walk benchmark builds the tree; one quick run of it is enough.
    bench/walk.sh 1 >/dev/null
fi
scripts/build --target burrowlantern --target bench_walk_bare >/dev/null

# The program runs from a copy so that its settings file stays out of build/.
app="$here/bench/out/app"
mkdir -p "$app"
cp build/burrowlantern.exe "$app/burrowlantern.exe"
# No result limit; every column as the defaults have it (owner and entry-modified time
# are fetched per file, as a user's export would).
printf '[General]\r\nUseMaxNumOfFiles=0\r\n' >"$app/burrowlantern.cfg"

export LC_ALL=C.UTF-8 TZ=UTC
scripts/wine-env --server
wtree="Z:$(echo "$tree" | tr '/' '\\')"
wout="Z:$(echo "$here/bench/out/export.csv" | tr '/' '\\')"

now_ms() { date +%s%N | awk '{printf "%.1f", $1 / 1000000}'; }
timed() {
    local a b
    a=$(now_ms)
    "$@" </dev/null >/dev/null 2>&1
    b=$(now_ms)
    awk -v a="$a" -v b="$b" 'BEGIN { printf "%.1f", b - a }'
}
bare_run() { scripts/wine-env wine64 build/bench/bench_walk_bare.exe "$wtree" "$@"; }
export_run() { scripts/wine-env wine64 "$app/burrowlantern.exe" /scomma "$wout" /BaseFolder "$wtree" "$@"; }

bare_run >/dev/null 2>&1
export_run >/dev/null 2>&1
echo "rows written: $(wc -l <"$here/bench/out/export.csv")"
bare=()
owned=()
full=()
lean=()
for _ in $(seq 1 "$runs"); do
    b=$(timed bare_run)
    o=$(timed bare_run owner)
    e=$(timed export_run)
    l=$(timed export_run /RetrieveFileOwner 0 /RetrieveEntryModified 0)
    echo "bare walk ${b} ms, bare walk + owner query ${o} ms, export ${e} ms, export without owner and entry time ${l} ms"
    bare+=("$b")
    owned+=("$o")
    full+=("$e")
    lean+=("$l")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
mb=$(median "${bare[@]}")
me=$(median "${full[@]}")
ml=$(median "${lean[@]}")
mo=$(median "${owned[@]}")
awk -v b="$mb" -v e="$me" -v l="$ml" -v o="$mo" 'BEGIN {
    printf "median bare %.1f ms, export %.1f ms (ratio %.2f), without owner/entry time %.1f ms (ratio %.2f)\n",
        b, e, e / b, l, l / b
    printf "with the defaults against the bare walk that also reads each owner (%.1f ms): ratio %.2f\n", o, e / o }'
