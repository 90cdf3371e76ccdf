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
. bench/support/window-env.sh
tree="$(hundred_file_tree "$folders")"
echo "tree: $(find "$tree" -type f | wc -l) files, $(find "$tree" -mindepth 1 -type d | wc -l) folders"
scripts/build --target bench_window >/dev/null

export LC_ALL=C.UTF-8 TZ=UTC
# A window needs a display; the wineserver must start under it.
start_display

wtree="Z:$(echo "$tree" | tr '/' '\\')"
for _ in $(seq 1 "$runs"); do
    echo "== default columns"
    scripts/wine-env wine64 build/bench/bench_window.exe search "$wtree" </dev/null 2>/dev/null | tr -d '\r'
    echo "== without owner and entry-modified time"
    scripts/wine-env wine64 build/bench/bench_window.exe search "$wtree" /RetrieveFileOwner 0 /RetrieveEntryModified 0 \
        </dev/null 2>/dev/null | tr -d '\r'
done
