#!/usr/bin/env bash
# A display preference toggled on the window's list of 100,000 files against making every
# text of those rows once by hand (bench/window_prefs.cpp): milliseconds and their ratio.
#   bench/window_prefs.sh [RUNS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
runs="${1:-1}"
# The same tree as bench/window_search.sh: 1,000 folders of 100 empty files.
tree="$here/bench/out/window-search-tree"
if [ ! -f "$tree.complete" ]; then
    rm -rf "$tree"
    mkdir -p "$tree"
    for f in $(seq 1000 1999); do
        mkdir "$tree/folder$f"
        (cd "$tree/folder$f" && touch $(seq -f 'file%g.dat' 10000 10099))
    done
    touch "$tree.complete"
fi
scripts/build --target bench_window_prefs >/dev/null

export LC_ALL=C.UTF-8 TZ=UTC
display=""
for n in $(seq 141 149); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free display" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
xvfb_pid=$!
trap 'scripts/wine-env wineserver -k >/dev/null 2>&1 || true; kill $xvfb_pid 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY="$display"
scripts/wine-env wineserver -k >/dev/null 2>&1 || true
scripts/wine-env --server

wtree="Z:$(echo "$tree" | tr '/' '\\')"
for _ in $(seq 1 "$runs"); do
    scripts/wine-env wine64 build/bench/bench_window_prefs.exe "$wtree" </dev/null 2>/dev/null | tr -d '\r'
done
