#!/usr/bin/env bash
# Writes 1,000,000 file rows as CSV and as tab-delimited text, with the five cheap text
# columns and with all sixteen columns of the default column state, under the project's
# Wine, and prints each writer's time against one buffered stream writing the same bytes.
# The sides take turns, best of five each, and every timed write starts after the file
# before was flushed and deleted. What a user waits for is the search and the export
# together: bench/export.sh times that; this shows the writer's own part of it.
#   bench/write_rows.sh [ROWS]
# BENCH_PROFILE=N only runs the CSV writer N times (for perf); BENCH_DIR=Z:\dev\shm
# writes to memory instead of the disk; BENCH_OUT=NUL with BENCH_PROFILE times the row
# making alone; BENCH_DATA=usual writes rows as a search finds them instead of rows whose
# every name and folder is quoted.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
rows="${1:-1000000}"

scripts/build --target bench_write_rows >/dev/null

export LC_ALL=C.UTF-8 TZ=UTC
scripts/wine-env --server
for set in text all; do
    scripts/wine-env wine64 build/bench/bench_write_rows.exe "$rows" "$set" </dev/null 2>/dev/null | tr -d '\r'
done
