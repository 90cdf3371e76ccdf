#!/usr/bin/env bash
# Makes the export benchmark's tree once: about 100,000 real files of this machine
# (documentation, headers, libraries, scripts; their own names, sizes and times), as
# hard links to the system's files, so that it takes no room. Nothing ever writes into
# the tree: a link shares its file with the system.
#   bench/export_tree.sh [FILES]   prints the tree's path
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
want="${1:-100000}"
tree="$here/bench/out/tree$want"
if [ ! -f "$tree/.complete" ]; then
    rm -rf "$tree"
    mkdir -p "$tree"
    have=0
    # Whole folders in a fixed order until there are enough files; a folder that would
    # overshoot by more than a twentieth gives its subfolders instead.
    take() {
        local dir="$1" target="$2" files sub
        [ "$have" -ge "$want" ] && return
        files=$(find "$dir" -type f | wc -l)
        if [ $((have + files)) -gt $((want + want / 20)) ]; then
            for sub in "$dir"/*/; do
                [ -L "${sub%/}" ] || take "${sub%/}" "$target/$(basename "$sub")"
            done
            return
        fi
        mkdir -p "$(dirname "$target")"
        # Hard links where the tree shares the system's file system, copies otherwise.
        cp -al "$dir" "$target" 2>/dev/null || cp -a "$dir" "$target"
        have=$((have + files))
    }
    for root in /usr/share /usr/include /usr/lib; do
        for dir in "$root"/*/; do
            [ -L "${dir%/}" ] || take "${dir%/}" "$tree/$(basename "$root")/$(basename "$dir")"
        done
    done
    touch "$tree/.complete"
fi
echo "$tree"
