#!/usr/bin/env bash
# Times unattended exports of a real search of about 100,000 files (bench/export_tree.sh)
# as whole processes (start, settings file, search, sort, write) in CSV, tab-delimited
# text and HTML, against the bare FindFirstFileW walk of the same tree, also a whole
# process, and prints the medians and their ratios. The sides take turns in each run.
#   bench/export.sh [RUNS] [EXE]    EXE: another build of the program to time
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
runs="${1:-3}"
tree="$(bench/export_tree.sh)"
scripts/build --target burrowlantern --target bench_walk_bare >/dev/null
exe="$(realpath "${2:-build/burrowlantern.exe}")"

# The program runs from a copy so that its settings file stays out of build/.
app="$here/bench/out/app"
mkdir -p "$app"
cp "$exe" "$app/burrowlantern.exe"
# No result limit; every column as the defaults have it.
printf '[General]\r\nUseMaxNumOfFiles=0\r\n' >"$app/burrowlantern.cfg"

export LC_ALL=C.UTF-8 TZ=UTC
scripts/wine-env --server
win() { echo "Z:$(echo "$1" | tr '/' '\\')"; }
wtree="$(win "$tree")"
out="$here/bench/out/export"

now_ms() { date +%s%N | awk '{printf "%.1f", $1 / 1000000}'; }
timed() {
    local a b
    a=$(now_ms)
    "$@" </dev/null >/dev/null 2>&1
    b=$(now_ms)
    awk -v a="$a" -v b="$b" 'BEGIN { printf "%.1f", b - a }'
}
bare() { scripts/wine-env wine64 build/bench/bench_walk_bare.exe "$wtree" "$@"; }
# export SWITCH [ARGS...]: the owner and the entry's change time are only read with "all".
export_run() {
    local switch="$1"
    shift
    scripts/wine-env wine64 "$app/burrowlantern.exe" "$switch" "$(win "$out")" /BaseFolder "$wtree" "$@"
}
lean=(/RetrieveFileOwner 0 /RetrieveEntryModified 0)

bare >/dev/null 2>&1
export_run /scomma "${lean[@]}" >/dev/null 2>&1
echo "tree: $tree; rows written: $(wc -l <"$out")"
declare -A times
names=(bare owner csv tab html all)
for _ in $(seq 1 "$runs"); do
    line=""
    for name in "${names[@]}"; do
        case "$name" in
            bare) t=$(timed bare) ;;
            owner) t=$(timed bare owner) ;;
            csv) t=$(timed export_run /scomma "${lean[@]}") ;;
            tab) t=$(timed export_run /stab "${lean[@]}") ;;
            html) t=$(timed export_run /shtml "${lean[@]}") ;;
            all) t=$(timed export_run /scomma) ;;
        esac
        times[$name]="${times[$name]:-} $t"
        line="$line $name ${t} ms,"
    done
    echo "${line%,}"
done
median() { printf '%s\n' $1 | sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
mb=$(median "${times[bare]}")
mo=$(median "${times[owner]}")
for name in csv tab html; do
    awk -v n="$name" -v e="$(median "${times[$name]}")" -v b="$mb" \
        'BEGIN { printf "median %-4s export %.1f ms against the bare walk %.1f ms: ratio %.2f\n", n, e, b, e / b }'
done
awk -v e="$(median "${times[all]}")" -v o="$mo" \
    'BEGIN { printf "median csv export with owners and entry times %.1f ms against the bare walk reading owners %.1f ms: ratio %.2f\n", e, o, e / o }'
rm -f "$out"
