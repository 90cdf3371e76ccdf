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
scripts/wine-env wine64 build/bench/bench_options_dialog.exe "$runs" </dev/null 2>/dev/null | tr -d '\r'
