#!/usr/bin/env bash
# The release package: made by scripts/package, unpacked into a fresh folder, it holds
# the program, the README, the licence and the language template, and the program runs
# an unattended export from there with nothing outside the folder.
#   run.sh SOURCE_DIR            (run by the test command, which has a display and Wine up)
set -euo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

PACKAGE_NO_BUILD=1 PACKAGE_USE_DISPLAY=1 "$root/scripts/package" "$work/out" >"$work/made" || fail "scripts/package failed"
zip="$(tail -n 1 "$work/made")"
case "$(basename "$zip")" in
    burrowlantern-*-win64.zip) ;;
    *) fail "unexpected package name $(basename "$zip")" ;;
esac
mkdir "$work/fresh"
unzip -q "$zip" -d "$work/fresh"
folder="$work/fresh/$(basename "$zip" .zip)"
listing="$(cd "$folder" && ls -A | tr '\n' ' ')"
[ "$listing" = "LICENSE.txt README.md burrowlantern.exe burrowlantern_lng_template.ini " ] || fail "contents: $listing"
grep -q '^Version=' "$folder/burrowlantern_lng_template.ini" || iconv -f UTF-16 -t UTF-8 "$folder/burrowlantern_lng_template.ini" | grep -q 'Version=' \
    || fail "the language template has no Version"

mkdir -p "$work/tree/sub"
printf 'abc' >"$work/tree/a.txt"
printf '12345' >"$work/tree/sub/b.txt"
wtree="Z:$(echo "$work/tree" | tr '/' '\\')"
out="$("$root/scripts/wine-env" wine64 "$folder/burrowlantern.exe" /BaseFolder "$wtree" /scomma "" </dev/null 2>"$work/err")" \
    || fail "the export failed: $(cat "$work/err")"
rows="$(printf '%s' "$out" | tr -d '\r' | cut -d, -f1,3 | sort | tr '\n' ' ')"
[ "$rows" = "a.txt,3 b.txt,5 " ] || fail "rows: $rows"
[ ! -s "$work/err" ] || fail "standard error: $(cat "$work/err")"
