#!/usr/bin/env bash
# Searches with one and several file wildcards and a Summary search, against a bare
# FindFirstFileW walk of the same tree, all in one process and round after round in
# turn (see bench/walk_cases.cpp). The tree is the one bench/walk.sh builds.
#   bench/walk_cases.sh [ROUNDS] [FOLDER]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
rounds="${1:-7}"
tree="${2:-$here/bench/out/tree}"
if [ ! -f "$here/bench/out/tree/.complete" ] && [ -z "${2:-}" ]; then bench/walk.sh 1 >/dev/null; fi
scripts/build --target bench_walk_cases >/dev/null
export LC_ALL=C.UTF-8 TZ=UTC
scripts/wine-env --server
wtree="Z:$(echo "$tree" | tr '/' '\\')"
scripts/wine-env wine64 build/bench/bench_walk_cases.exe "$wtree" "$rounds" </dev/null 2>/dev/null | tr -d '\r'
