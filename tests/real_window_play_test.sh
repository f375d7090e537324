# Playing in a real X window under Xvfb: F1 leaves the title for a level, a
# real mouse click on a board cell changes that cell (in the game's picture
# and on the X screen), Escape goes back to the title, and Escape on the
# title ends the game with exit code 0.
# Usage: bash tests/real_window_play_test.sh PELORIX_EXECUTABLE BUILD_DIR
set -u

exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/xvfb_session.sh"

# Pixels that differ between two pictures inside a rectangle WxH+X+Y.
differ() {
    /usr/bin/convert "$1" -crop "$3" +repage crop1.png
    /usr/bin/convert "$2" -crop "$3" +repage crop2.png
    compare -metric AE crop1.png crop2.png null: 2>&1
}

# A scratch game directory: the run must not touch the build's files.
mkdir game
cp -r "$(dirname "$exe")/data" game/
rm -f game/data/high.lst
"$exe" --game-dir "$work/game" --snapshot-file "$work/snap.png" > game.out 2> game.err &
pid=$!
wid=$(find_window "$pid")
[ -n "$wid" ] || { fail "the game opened no window"; cat game.err; exit 1; }
xdotool windowfocus --sync "$wid"
sleep 2
snapshot title.png || fail "no snapshot of the title"

xdotool key F1
sleep 3
snapshot before.png || fail "no snapshot of the level"
# Picture pixel (x, y) sits at window pixel (3x + 1, 3.6y + 1) at 960 x 720.
# Cell (1, 1) of the board covers x 32..47, y 32..47: click at (40, 40).
xdotool mousemove --window "$wid" 121 145
sleep 0.5
xdotool click 1
sleep 1
snapshot after.png || fail "no snapshot after the click"
xwd -silent -id "$wid" | /usr/bin/convert xwd:- window.png
/usr/bin/convert window.png -sample '320x200!' window_small.png
# The cell's top-left quarter, clear of the pointer drawn at the click.
cell=8x8+32+32
[ "$(differ before.png after.png $cell)" -gt 20 ] && pass "the click changed the board cell" ||
    fail "the clicked cell did not change"
[ "$(differ after.png window_small.png $cell)" = 0 ] && pass "the X screen shows the changed cell" ||
    fail "the X screen does not show the changed cell"
[ "$(differ before.png after.png 8x8+80+80)" = 0 ] && pass "a cell away from the click stayed" ||
    fail "a cell away from the click changed"

xdotool key Escape
sleep 2
snapshot back.png || fail "no snapshot after Escape"
# The title picture above the credits is back.
[ "$(differ title.png back.png 320x80+0+0)" = 0 ] && pass "Escape went back to the title" ||
    fail "Escape did not show the title"

xdotool key Escape
for _ in $(seq 100); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2> /dev/null; then
    fail "Escape on the title did not end the game"
    kill "$pid"
fi
wait "$pid"
code=$?
[ "$code" = 0 ] && pass "Escape on the title ends the game with exit code 0" || fail "exit code $code"
[ -f game/data/high.lst ] && fail "the run wrote a high-score table" || pass "no high-score table written"

finish
