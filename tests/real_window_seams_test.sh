# Seams between screens in a real X window under Xvfb.  A level pauses when
# the window loses the focus (another window takes it) or is minimised (under
# a window manager): the pause panel shows and the time bar stands still
# until space; with --no-focus-pause the level runs on.  An Escape held down
# leaves the level, and its auto-repeats do not end the program.
# Usage: bash tests/real_window_seams_test.sh PELORIX_EXECUTABLE BUILD_DIR
set -u

exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
XVFB_NEEDS="xmessage openbox"
source "$(dirname "$0")/xvfb_session.sh"

# Pixels that differ between two pictures inside a rectangle WxH+X+Y.
differ() {
    /usr/bin/convert "$1" -crop "$3" +repage crop1.png
    /usr/bin/convert "$2" -crop "$3" +repage crop2.png
    compare -metric AE crop1.png crop2.png null: 2>&1
}
# The time bar (x 152..167 of the picture, below the board's top) and a part
# of the pause panel's area clear of it.
bar=16x150+152+20
panel=56x60+94+54

mkdir game
cp -r "$(dirname "$exe")/data" game/
rm -f game/data/high.lst
# Something else on the screen to give the focus to.
xmessage -geometry 200x60+900+900 "elsewhere" 2> /dev/null &
other=$(timeout 30 xdotool search --sync --onlyvisible --class xmessage | head -1)
[ -n "$other" ] || { fail "no other window to give the focus to"; finish; }

# Starts the game with options $@ and plays F1; sets pid and wid.
start_level() {
    "$exe" --game-dir "$work/game" --snapshot-file "$work/snap.png" "$@" > game.out 2> game.err &
    pid=$!
    wid=$(find_window "$pid")
    [ -n "$wid" ] || { fail "the game opened no window"; cat game.err; return 1; }
    xdotool windowfocus --sync "$wid"
    sleep 2
    xdotool key F1
    sleep 3
}

# Ends the game: Escape to the title, Escape to quit.
end_game() {
    xdotool windowactivate --sync "$wid" 2> /dev/null || xdotool windowfocus --sync "$wid"
    sleep 0.5
    # Escape leaves the level; on the title, Escape ends the game.  The title
    # empties the keyboard when it opens, so an Escape that comes before it is
    # lost: Escape again until the game ends.
    for _ in $(seq 10); do
        xdotool key Escape
        for _ in $(seq 15); do kill -0 "$pid" 2> /dev/null || break 2; sleep 0.1; done
    done
    kill -0 "$pid" 2> /dev/null && { fail "the game did not end"; kill "$pid"; }
    wait "$pid"
}

# Checks that the level is paused now and stays so for two seconds ($1: what
# took the focus).
expect_paused() {
    snapshot lost1.png || fail "no snapshot after $1"
    sleep 2
    snapshot lost2.png || fail "no second snapshot after $1"
    [ "$(differ playing.png lost1.png $panel)" -gt 500 ] && pass "$1: the pause panel shows" ||
        fail "$1: no pause panel"
    [ "$(differ lost1.png lost2.png $bar)" = 0 ] && pass "$1: the time bar stands still" ||
        fail "$1: the clock ran on"
}

# Space, then the time bar must move again against picture $1 ($2: the
# message's ending).
expect_resumed() {
    xdotool key space
    sleep 2
    snapshot resumed.png || fail "no snapshot after space"
    [ "$(differ "$1" resumed.png $bar)" -gt 0 ] && pass "space resumes the level$2" ||
        fail "space did not resume the level$2"
}

# --- another window takes the focus -------------------------------------------
if start_level; then
    snapshot playing.png || fail "no snapshot of the level"
    xdotool windowfocus --sync "$other"
    sleep 1
    expect_paused "focus lost"
    # Back to the game: still paused until space, which resumes.
    xdotool windowfocus --sync "$wid"
    sleep 1
    snapshot back.png
    [ "$(differ lost2.png back.png $bar)" = 0 ] && pass "the focus back does not resume by itself" ||
        fail "the level resumed without space"
    expect_resumed back.png ""
    [ "$(differ playing.png resumed.png $panel)" = 0 ] && pass "the panel is gone" ||
        fail "the pause panel stayed"
    end_game
fi

# --- --no-focus-pause: the level runs on -------------------------------------------
if start_level --no-focus-pause; then
    snapshot playing.png || fail "no snapshot of the level"
    xdotool windowfocus --sync "$other"
    sleep 1
    snapshot lost1.png
    sleep 2
    snapshot lost2.png
    [ "$(differ playing.png lost1.png $panel)" = 0 ] && pass "--no-focus-pause: no pause panel" ||
        fail "--no-focus-pause: the level paused"
    [ "$(differ lost1.png lost2.png $bar)" -gt 0 ] && pass "--no-focus-pause: the clock runs on" ||
        fail "--no-focus-pause: the clock stopped"
    end_game
fi

# --- an Escape held down: back to the title, and no further ---------------------
if start_level; then
    xdotool keydown Escape
    sleep 2.5  # well past the X server's key-repeat delay
    xdotool keyup Escape
    sleep 1
    if kill -0 "$pid" 2> /dev/null; then
        pass "a held Escape does not end the program"
        snapshot title.png || fail "no snapshot after the held Escape"
        xdotool key Escape
        for _ in $(seq 100); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
        kill -0 "$pid" 2> /dev/null && { fail "a new Escape on the title did not end the game"; kill "$pid"; }
    else
        fail "a held Escape ended the program"
    fi
    wait "$pid"
fi

# --- minimised, under a window manager ---------------------------------------------
openbox > /dev/null 2>&1 &
sleep 1
if start_level; then
    snapshot playing.png || fail "no snapshot of the level"
    xdotool windowminimize --sync "$wid"
    sleep 1
    expect_paused "minimised"
    xdotool windowactivate --sync "$wid"
    sleep 1
    expect_resumed lost2.png " after the minimise"
    end_game
fi

finish
