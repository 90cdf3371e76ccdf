# Sourced by the window benchmarks (after `cd` to the checkout): a private Xvfb display
# for the program, with the wineserver started under it, and the tree of folders of 100
# empty files they search.

# start_display: picks a free display from :141 to :149, starts Xvfb there, exports
# DISPLAY and restarts the wineserver under it; both end when the script exits.
start_display() {
    local display="" n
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
}

# hundred_file_tree FOLDERS: prints the path of a tree of FOLDERS folders of 100 empty
# files, made once here (making them from Windows code under Wine takes minutes).
hundred_file_tree() {
    local folders="$1" tree="$PWD/bench/out/window-search-tree" f
    [ "$folders" = 1000 ] || tree="$tree-$folders"
    if [ ! -f "$tree.complete" ]; then
        rm -rf "$tree"
        mkdir -p "$tree"
        for f in $(seq 1000 $((999 + folders))); do
            mkdir "$tree/folder$f"
            (cd "$tree/folder$f" && touch $(seq -f 'file%g.dat' 10000 10099))
        done
        touch "$tree.complete"
    fi
    echo "$tree"
}
