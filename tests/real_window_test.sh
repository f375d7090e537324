# The game in a real X window under Xvfb: a real key leaves the title for a
# level, space pauses it, and the window's picture (an X screenshot, sampled
# at the picture's pixel centres) must equal the picture the game drew, pixel
# for pixel; the close button then ends the game with exit code 0.  Without a
# display the game says so and ends with exit code 1.
# Usage: bash tests/real_window_test.sh PELORIX_EXECUTABLE BUILD_DIR
set -u

exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
source "$(dirname "$0")/xvfb_session.sh"

"$exe" --snapshot-file "$work/snap.png" > game.out 2> game.err &
pid=$!
wid=$(find_window "$pid")
if [ -z "$wid" ]; then
    fail "the game opened no window"
    cat game.err
    exit 1
fi
xdotool windowfocus --sync "$wid"
sleep 2  # the title screen comes up
snapshot title.png || fail "no snapshot of the title screen"

# F1 starts a game; space pauses the level, so that the picture stands still.
xdotool key F1
sleep 3
xdotool key space
sleep 1.5
# The game's picture, then the window's.  Should the picture change between
# the two (a slow start that missed the pause), a new pair is taken.
for _ in 1 2 3; do
    snapshot paused.png || fail "no snapshot of the paused level"
    xwd -silent -id "$wid" | /usr/bin/convert xwd:- window.png
    /usr/bin/convert window.png -sample '320x200!' window_small.png
    [ "$(compare -metric AE paused.png window_small.png null: 2>&1)" = 0 ] && break
    sleep 1
done

if [ -f title.png ] && [ -f paused.png ]; then
    changed=$(compare -metric AE title.png paused.png null: 2>&1)
    [ "$changed" != 0 ] && pass "the keys reached the game (the picture changed)" ||
        fail "the picture did not change after F1 and space"
    colours=$(identify -format '%k' paused.png)
    [ "$colours" -gt 8 ] && pass "the level shows $colours colours" || fail "the level picture has only $colours colours"
    differing=$(compare -metric AE paused.png window_small.png diff.png 2>&1)
    [ "$differing" = 0 ] && pass "the window shows the game's picture exactly" ||
        fail "$differing pixels of the window differ from the game's picture"
fi

"$build/tests/tools/wm_close" "$wid" || fail "could not send WM_DELETE_WINDOW"
for _ in $(seq 100); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2> /dev/null; then
    fail "the close button did not end the game"
    kill "$pid"
fi
wait "$pid"
code=$?
[ "$code" = 0 ] && pass "the close button ends the game with exit code 0" || fail "exit code $code after the close button"

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$exe" > /dev/null 2> nodisplay.txt
code=$?
[ "$code" = 1 ] && grep -q 'no display' nodisplay.txt && pass "no display: a clear message and exit code 1" ||
    fail "no display: exit code $code, message '$(cat nodisplay.txt)'"

finish
