# The real (SDL) platform in a real X window under Xvfb, driven through the
# probe program of tests/tools: the picture on the screen against the
# machine's own, at three window shapes; key words, pointer and buttons as X
# delivers them; the pointer warp; the close button; the speaker's tones in
# a recorded audio file; the shell; and the message without a display.
# Usage: bash tests/real_platform_test.sh PELORIX_EXECUTABLE BUILD_DIR
set -u

build=$(cd "$2" && pwd)
tools="$build/tests/tools"
probe="$tools/platform_probe"
XVFB_NEEDS="xwininfo openbox script"
source "$(dirname "$0")/xvfb_session.sh"

# Waits up to 10 s for a line matching $2 in file $1.
wait_line() {
    for _ in $(seq 100); do grep -q -- "$2" "$1" 2> /dev/null && return 0; sleep 0.1; done
    return 1
}

# Starts the probe (arguments: probe options), sets PID and WID.
start_probe() {
    rm -f events.txt snap.png
    "$probe" busy --snapshot-file "$work/snap.png" "$@" > events.txt 2> errors.txt &
    PID=$!
    WID=$(find_window "$PID")
    [ -n "$WID" ] || { fail "no window appeared"; cat errors.txt; kill "$PID"; wait "$PID"; return 1; }
    xdotool windowfocus --sync "$WID"
    wait_line events.txt '^ready' || fail "the probe did not start"
    sleep 0.5  # the first frames reach the window
}

# Closes the window like its close button; the program must end with 0.
close_probe() {
    "$tools/wm_close" "$WID" || fail "could not send WM_DELETE_WINDOW"
    for _ in $(seq 100); do kill -0 "$PID" 2> /dev/null || break; sleep 0.1; done
    if kill -0 "$PID" 2> /dev/null; then
        fail "the close button did not end the program"
        kill "$PID"
    fi
    wait "$PID"
    local code=$?
    [ "$code" -eq 0 ] && pass "closed by the close button with exit code 0" || fail "exit code $code after the close button"
}

# Compares the snapshot with the picture area of an X screenshot sampled at
# the picture's pixel centres.  $1: crop geometry of the picture area.
compare_picture() {
    kill -USR1 "$PID"
    for _ in $(seq 100); do [ -f snap.png ] && break; sleep 0.1; done
    [ -f snap.png ] || { fail "no snapshot written on SIGUSR1"; return; }
    xwd -silent -id "$WID" | /usr/bin/convert xwd:- shot.png
    /usr/bin/convert shot.png -crop "$1" +repage -sample '320x200!' picture.png
    local differing
    differing=$(compare -metric AE snap.png picture.png diff.png 2>&1)
    [ "$differing" = "0" ] && pass "window picture at $1 equals the machine's picture" ||
        fail "window picture at $1: $differing pixels differ from the machine's"
}

# The largest channel value in an area of the last screenshot (0: black).
brightest() { /usr/bin/convert shot.png -crop "$1" +repage -format '%[fx:round(255*maxima)]' info:; }

# --- 960 x 720: picture, keys, pointer, buttons, warp ---------------------
if start_probe; then
    compare_picture 960x720+0+0
    xdotool key F1 a shift+a ctrl+a alt+d ctrl+F5 Escape Return BackSpace Up space
    xdotool type 'Az?'
    expected="3B00 1E61 1E41 1E01 2000 6200 011B 1C0D 0E08 4800 3920 1E41 2C7A 353F"
    wait_line events.txt 'key 353F'
    got=$(grep '^key' events.txt | cut -d' ' -f2 | tr '\n' ' ' | sed 's/ $//')
    [ "$got" = "$expected" ] && pass "key words" || fail "key words: got '$got', expected '$expected'"

    # Picture pixel (200, 150) is window pixel (601, 541) at 3 x 3.6.
    xdotool mousemove --window "$WID" 601 541
    wait_line events.txt '^mouse 200 150 0' && pass "pointer motion" || fail "pointer at (601, 541) is not pixel (200, 150)"
    xdotool mousedown 1
    wait_line events.txt '^mouse 200 150 1' && pass "left button down" || fail "left button down not seen"
    xdotool mouseup 1
    xdotool mousedown 3
    wait_line events.txt '^mouse 200 150 2' && pass "right button" || fail "right button not seen as 2"
    xdotool mouseup 3
    # A click quicker than the game's look still shows as a press.
    before=$(grep -c '^mouse 200 150 1' events.txt)
    xdotool click 1
    seen=""
    for _ in $(seq 100); do
        [ "$(grep -c '^mouse 200 150 1' events.txt)" -gt "$before" ] && { seen=1; break; }
        sleep 0.1
    done
    [ -n "$seen" ] && pass "a quick click is seen" || fail "a quick click was lost"

    # 'w' makes the probe set the driver to (100, 50): the host pointer follows.
    xdotool key w
    wait_line events.txt '^warped' || fail "the probe did not warp"
    sleep 0.3
    eval "$(xdotool getmouselocation --shell)"
    origin_x=$(xwininfo -id "$WID" | awk '/Absolute upper-left X/ {print $4}')
    origin_y=$(xwininfo -id "$WID" | awk '/Absolute upper-left Y/ {print $4}')
    px=$(awk -v v=$((X - origin_x)) 'BEGIN {print int((v + 0.5) / 3)}')
    py=$(awk -v v=$((Y - origin_y)) 'BEGIN {print int((v + 0.5) / 3.6)}')
    [ "$px $py" = "100 50" ] && pass "the host pointer follows the driver" ||
        fail "after the warp the host pointer is over pixel ($px, $py), not (100, 50)"
    close_probe
fi

# --- 1200 x 720: black bars left and right ------------------------------------
if start_probe --window 1200x720; then
    compare_picture 960x720+120+0
    [ "$(brightest 120x720+0+0)" = 0 ] && [ "$(brightest 120x720+1080+0)" = 0 ] && pass "bars are black" ||
        fail "the bars beside the picture are not black"
    xdotool mousemove --window "$WID" 50 400
    wait_line events.txt '^mouse 0 111 0' && pass "pointer over the bar clamps to the picture's edge" ||
        fail "pointer over the left bar"
    close_probe
fi

# --- the same through SDL's OpenGL renderer, kept when SDL_RENDER_DRIVER names
# it (with a software renderer, as here, the window otherwise shows its own
# surface, scaled on the processor) -------------------------------------------
if SDL_RENDER_DRIVER=opengl start_probe --window 1200x720; then
    compare_picture 960x720+120+0
    [ "$(brightest 120x720+0+0)" = 0 ] && [ "$(brightest 120x720+1080+0)" = 0 ] && pass "bars are black (OpenGL)" ||
        fail "the bars beside the picture are not black (OpenGL)"
    close_probe
fi

# --- fullscreen on the 1280 x 1024 desktop: bars above and below -------------
# Fullscreen is the window manager's business: run one for this part.
openbox > /dev/null 2>&1 &
wm=$!
sleep 1
if start_probe --fullscreen; then
    compare_picture 1280x960+0+32
    [ "$(brightest 1280x32+0+0)" = 0 ] && [ "$(brightest 1280x32+0+992)" = 0 ] && pass "fullscreen bars are black" ||
        fail "the bars above and below the fullscreen picture are not black"
    # Alt+Enter: back to the window, and to fullscreen again; the game sees no key.
    xdotool key alt+Return
    sleep 1
    rm -f snap.png
    [ "$(xwininfo -id "$WID" | awk '/Width:/ {print $2}')" = 960 ] && compare_picture 960x720+0+0 ||
        fail "Alt+Enter did not leave fullscreen"
    xdotool key alt+Return
    sleep 1
    rm -f snap.png
    [ "$(xwininfo -id "$WID" | awk '/Width:/ {print $2}')" = 1280 ] && compare_picture 1280x960+0+32 ||
        fail "Alt+Enter did not enter fullscreen"
    grep -q '^key' events.txt && fail "Alt+Enter reached the game"
    close_probe
fi
kill "$wm"
wait "$wm" 2> /dev/null

# --- the speaker, recorded --------------------------------------------------------
# The disk driver sleeps a whole number of milliseconds per 512-sample buffer
# (10.67 ms): at 11 its clock runs slightly slow, as a sound card's may.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/tones.raw" SDL_DISKAUDIODELAY=11 "$probe" tones 2> /dev/null
"$tools/tone_measure" tones.raw > tones.txt
cat tones.txt
check_tone() {  # line number, length ms, frequency Hz, frequency tolerance
    # A tone sounds for its length plus the 1 ms fade at its end.
    awk -v n="$1" -v len="$2" -v hz="$3" -v tol="$4" '/^tone/ && ++i == n {
        ok = ($3 - 1 - len < 1.5 && len - ($3 - 1) < 1.5 && $4 - hz < tol && hz - $4 < tol); found = 1 }
        END { exit !(found && ok) }' tones.txt
}
[ "$(grep -c '^tone' tones.txt)" = 3 ] || fail "expected 3 tones in the recording"
check_tone 1 100 440 2 && pass "440 Hz for 100 ms" || fail "the 440 Hz tone of 100 ms"
check_tone 2 250 1000 3 && pass "1000 Hz for 250 ms" || fail "the 1000 Hz tone of 250 ms"
check_tone 3 55.6 1250 20 && pass "the 1000-step sweep lasts 55.6 ms" || fail "the sweep"
steps=$(awk '/^largest_step/ {print $2}' tones.txt)
[ "${steps:-99999}" -lt 1000 ] && pass "tones start and stop without clicks" || fail "a click: a step of $steps"

# --- the shell ----------------------------------------------------------------------
cat > fake_shell << EOF
#!/bin/sh
trap 'echo hung-up > "$work/shell_hup"; exit 0' HUP
echo ran > "$work/shell_ran"
[ -f "$work/shell_waits" ] && { sleep 30 & wait; }
exit 0
EOF
chmod +x fake_shell
# script(1) gives the probe a terminal; it runs its command with $SHELL itself.
SHELL=/bin/sh script -qec "SHELL='$work/fake_shell' '$probe' shell" /dev/null > shell.txt 2>&1 < /dev/null
grep -q 'shell ran' shell.txt && [ -f shell_ran ] && pass "the shell runs in the terminal" || fail "the shell did not run: $(cat shell.txt)"
rm -f shell_ran
SHELL="$work/fake_shell" "$probe" shell < /dev/null > shell.txt 2>&1
grep -q 'shell refused' shell.txt && [ ! -f shell_ran ] && pass "no terminal, no shell" || fail "a shell without a terminal"
# Closing the window while the shell runs hangs the shell up and ends with 0.
touch shell_waits
SHELL=/bin/sh script -qec "SHELL='$work/fake_shell' '$probe' shell" /dev/null > shell.txt 2>&1 < /dev/null &
for _ in $(seq 100); do [ -f shell_ran ] && break; sleep 0.1; done
WID=$(xdotool search --onlyvisible --name '^Pelorix$' | tail -1)
PID=$(pgrep -n -f "$probe shell")
if [ -n "$WID" ] && [ -n "$PID" ]; then
    "$tools/wm_close" "$WID"
    for _ in $(seq 100); do kill -0 "$PID" 2> /dev/null || break; sleep 0.1; done
    kill -0 "$PID" 2> /dev/null && fail "the window closed during the shell did not end the program"
    [ -f shell_hup ] && pass "closing the window hangs up the shell" || fail "the shell was not hung up"
else
    fail "no window while the shell runs"
fi
wait

# --- no display -----------------------------------------------------------------------
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$probe" busy > /dev/null 2> nodisplay.txt
code=$?
[ "$code" = 1 ] && grep -q 'no display found' nodisplay.txt && pass "no display: a clear message and exit code 1" ||
    fail "no display: exit code $code, message '$(cat nodisplay.txt)'"

# --- a busy loop for 5 s: the processor time is printed, the ticks checked ---------------
"$probe" busy --seconds 5 --animate > figures.txt 2> /dev/null
cat figures.txt
ticks=$(awk '/^ticks/ {print $2}' figures.txt)
low=$(awk '/^ticks/ {print $4}' figures.txt)
high=$(awk '/^ticks/ {print $6}' figures.txt)
awk -v t="${ticks:-0}" -v l="${low:-1000}" -v h="${high:-1000}" 'BEGIN {exit !(t - h < 1.5 && l - t < 1.5)}' &&
    pass "timer ticks keep with real time ($ticks for $low to $high)" || fail "timer ticks $ticks, expected $low to $high"

finish
