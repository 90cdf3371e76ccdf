#!/usr/bin/env bash
# Opening the Search Options dialog with full history lists and the drive list, against
# the same dialog template created and shown with empty lists, in one run
# (bench/options_dialog.cpp). Target: under 100 ms.
#   bench/options_dialog.sh [RUNS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
runs="${1:-30}"
scripts/build --target bench_options_dialog >/dev/null

export LC_ALL=C.UTF-8 TZ=UTC
# A dialog needs a display; the wineserver must start under it.
. bench/support/window-env.sh
start_display
scripts/wine-env wine64 build/bench/bench_options_dialog.exe "$runs" </dev/null 2>/dev/null | tr -d '\r'
