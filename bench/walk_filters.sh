#!/usr/bin/env bash
# Filter cost against the bare walk: builds bench_walk_filters and runs it under the
# project's Wine prefix. Arguments pass through: [folder] [rounds].
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
scripts/build --target bench_walk_filters >/dev/null
export LC_ALL=C.UTF-8 TZ="${TZ:-UTC}"
scripts/wine-env --server
scripts/wine-env wine64 build/bench/bench_walk_filters.exe "$@" </dev/null
