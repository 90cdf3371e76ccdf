#!/usr/bin/env bash
# A display preference toggled on the window's list of 100,000 files against making every
# text of those rows once by hand (bench/window_prefs.cpp): milliseconds and their ratio.
#   bench/window_prefs.sh [RUNS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
runs="${1:-1}"
. bench/support/window-env.sh
# The same tree as bench/window_search.sh: 1,000 folders of 100 empty files.
tree="$(hundred_file_tree 1000)"
scripts/build --target bench_window_prefs >/dev/null

export LC_ALL=C.UTF-8 TZ=UTC
start_display

wtree="Z:$(echo "$tree" | tr '/' '\\')"
for _ in $(seq 1 "$runs"); do
    scripts/wine-env wine64 build/bench/bench_window_prefs.exe "$wtree" </dev/null 2>/dev/null | tr -d '\r'
done
