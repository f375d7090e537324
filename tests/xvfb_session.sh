# Sourced at the top of each real-window test: runs the test again under a
# private Xvfb server (after checking the programs it needs), then gives it a
# scratch folder to work in, pass/fail counting, the game's own picture on
# demand and the closing verdict.
# Before sourcing, a test may set XVFB_NEEDS to further programs it uses.

if [ -z "${PELORIX_UNDER_XVFB:-}" ]; then
    for program in xvfb-run xdotool xwd compare identify /usr/bin/convert ${XVFB_NEEDS:-}; do
        command -v "$program" > /dev/null || { echo "FAIL: $program is not installed"; exit 1; }
    done
    PELORIX_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

# X11 and SDL libraries keep some memory to the end by design.
export ASAN_OPTIONS=detect_leaks=0
export SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'kill $(jobs -p) 2> /dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 1
# The player's files (table, settings, screenshots) stay in the scratch folder.
export XDG_DATA_HOME=$work/xdg-data XDG_CONFIG_HOME=$work/xdg-config
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# Asks the program whose pid is in $pid for the picture it shows (it was
# started with --snapshot-file "$work/snap.png"); $1: the file to keep it in.
snapshot() {
    rm -f snap.png
    kill -USR1 "$pid"
    for _ in $(seq 100); do [ -f snap.png ] && break; sleep 0.1; done
    [ -f snap.png ] && mv snap.png "$1"
}

# Prints the id of the visible window of process $1, waiting up to 60 s for
# it (a loaded machine can take many seconds to start the software renderer).
# The search is repeated: xdotool fails outright when a window goes away
# while it walks the tree, as a starting window manager's windows do.
find_window() {
    local id
    for _ in $(seq 300); do
        id=$(xdotool search --onlyvisible --pid "$1" 2> /dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.2
    done
    return 1
}

finish() {
    [ "$failures" = 0 ] && echo "all passed" || echo "$failures failed"
    exit $((failures > 0))
}
