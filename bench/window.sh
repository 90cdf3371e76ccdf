#!/usr/bin/env bash
# Times a search that finds 100,000 files run in the window ("/StartSearch", until the
# search has ended and the list shows every row) against the same criteria exported
# unattended, both as whole processes in the same run, and prints the medians and their
# ratio; also how fast the window answered a message from another process during the
# search, and its memory (bench/window.cpp, "fill").
#   bench/window.sh [RUNS] [FOLDERS]   (FOLDERS of 250 files each; 400 by default)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
runs="${1:-3}"
folders="${2:-400}"
tree="$here/bench/out/window-tree"
[ "$folders" = 400 ] || tree="$tree-$folders"
scripts/build --target burrowlantern --target bench_window >/dev/null

if [ ! -f "$tree/.complete" ]; then
    # Folders of 250 empty files each, with a few kinds of extension.
    rm -rf "$tree"
    python3 - "$tree" "$folders" <<'PY'
import os, sys
root = sys.argv[1]
kinds = [".txt", ".h", ".cpp", ".png", ".html", ".log", "", ".dat"]
for d in range(int(sys.argv[2])):
    folder = os.path.join(root, "group%02d" % (d // 20), "folder%03d" % d)
    os.makedirs(folder)
    for f in range(250):
        open(os.path.join(folder, "file%03d%s" % (f, kinds[f % len(kinds)])), "w").close()
PY
    touch "$tree/.complete"
fi

# The program runs from a copy so that its settings file stays out of build/. No result
# limit; owner and entry time as the defaults have them.
app="$here/bench/out/window-app"
mkdir -p "$app"
cp build/burrowlantern.exe "$app/burrowlantern.exe"
printf '[General]\r\nUseMaxNumOfFiles=0\r\n' >"$app/burrowlantern.cfg"

export LC_ALL=C.UTF-8 TZ=UTC
if [ -z "${DISPLAY:-}" ]; then echo "window.sh needs a display (Xvfb)" >&2; exit 2; fi
scripts/wine-env --server
wtree="Z:$(echo "$tree" | tr '/' '\\')"
wapp="Z:$(echo "$app/burrowlantern.exe" | tr '/' '\\')"
wout="Z:$(echo "$here/bench/out/window-export.csv" | tr '/' '\\')"

now_ms() { date +%s%N | awk '{printf "%.1f", $1 / 1000000}'; }
export_run() {
    local a b
    a=$(now_ms)
    scripts/wine-env wine64 "$app/burrowlantern.exe" /scomma "$wout" /BaseFolder "$wtree" </dev/null >/dev/null 2>&1
    b=$(now_ms)
    awk -v a="$a" -v b="$b" 'BEGIN { printf "%.1f", b - a }'
}
# "/nosaveload": the copy's settings file is neither read nor written, so the result
# limit is lifted on the command line.
window_run() {
    scripts/wine-env wine64 build/bench/bench_window.exe fill "$wapp" "/nosaveload /UseMaxNumOfFiles 0 /BaseFolder $wtree /StartSearch 1" \
        </dev/null 2>/dev/null | tr -d '\r'
}

export_run >/dev/null
window_run >/dev/null
echo "rows exported: $(wc -l <"$here/bench/out/window-export.csv")"
exports=()
windows=()
for _ in $(seq 1 "$runs"); do
    e=$(export_run)
    w=$(window_run)
    echo "export ${e} ms; window: $w"
    exports+=("$e")
    windows+=("$(echo "$w" | sed -n 's/^ms=\([0-9.]*\).*/\1/p')")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
me=$(median "${exports[@]}")
mw=$(median "${windows[@]}")
awk -v e="$me" -v w="$mw" 'BEGIN { printf "median export %.1f ms, window %.1f ms, ratio window/export %.2f\n", e, w, w / e }'
