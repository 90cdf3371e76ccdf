#!/usr/bin/env bash
# The main window's search of 100,000 files against the unattended export of the same
# criteria, measured through the window tests' driver (bench/window.cpp, "search"): time
# ratio, SendMessage latency while searching, memory after the search and after repaints.
# Runs once with the default columns (owner and entry-modified time fetched per file) and
# once without those two lookups, where the window's own costs weigh more.
#   bench/window_search.sh [RUNS] [FOLDERS]   (FOLDERS of 100 files each; 1,000 by default)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
runs="${1:-1}"
folders="${2:-1000}"
tree="$here/bench/out/window-search-tree"
[ "$folders" = 1000 ] || tree="$tree-$folders"
if [ ! -f "$tree.complete" ]; then
    # Folders of 100 empty files: made here, since making them from Windows code under
    # Wine takes minutes.
    rm -rf "$tree"
    mkdir -p "$tree"
    for f in $(seq 1000 $((999 + folders))); do
        mkdir "$tree/folder$f"
        (cd "$tree/folder$f" && touch $(seq -f 'file%g.dat' 10000 10099))
    done
    touch "$tree.complete"
fi
echo "tree: $(find "$tree" -type f | wc -l) files, $(find "$tree" -mindepth 1 -type d | wc -l) folders"
scripts/build --target bench_window >/dev/null

export LC_ALL=C.UTF-8 TZ=UTC
# A window needs a display; the wineserver must start under it.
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
    echo "== default columns"
    scripts/wine-env wine64 build/bench/bench_window.exe search "$wtree" </dev/null 2>/dev/null | tr -d '\r'
    echo "== without owner and entry-modified time"
    scripts/wine-env wine64 build/bench/bench_window.exe search "$wtree" /RetrieveFileOwner 0 /RetrieveEntryModified 0 \
        </dev/null 2>/dev/null | tr -d '\r'
done
