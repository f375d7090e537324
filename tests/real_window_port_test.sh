# The port's comforts in a real X window under Xvfb: the window cannot be
# made smaller than 320 x 240; F12 writes a 1280 x 960 screenshot into the
# per-user folder; F9 mutes (the title says so); F8 changes the scaling to
# integer (black around a whole-multiple picture); the size, place, scaling
# and mute are written to settings.ini at the end and come back at the next
# start, where the command line wins over them (--volume 0 mutes).
# Usage: bash tests/real_window_port_test.sh PELORIX_EXECUTABLE BUILD_DIR
set -u

exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
source "$(dirname "$0")/xvfb_session.sh"
settings=$XDG_CONFIG_HOME/pelorix/settings.ini

# Starts the game with the given options; sets pid and wid.
start() {
    "$exe" "$@" > game.out 2> game.err &
    pid=$!
    wid=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -1)
    [ -n "$wid" ] || { fail "the game opened no window: $(cat game.err)"; finish; }
    xdotool windowfocus --sync "$wid"
    sleep 1.5
}
close() {
    "$build/tests/tools/wm_close" "$wid"
    for _ in $(seq 100); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
    wait "$pid"
}
size_of() { xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p'; }
setting() { sed -n "s/^$1 = //p" "$settings"; }

start --window 640x480
xdotool windowsize "$wid" 200 150
sleep 1
size=$(size_of)
[ "${size%x*}" -ge 320 ] && [ "${size#*x}" -ge 240 ] && pass "shrunk to 200x150, the window keeps $size" ||
    fail "the window shrank to $size"
xdotool windowsize "$wid" 800 600
xdotool windowmove "$wid" 50 60
sleep 1

xdotool key F12
for _ in $(seq 50); do [ -f "$XDG_DATA_HOME/pelorix/pelorix-0001.png" ] && break; sleep 0.1; done
shot=$XDG_DATA_HOME/pelorix/pelorix-0001.png
[ -f "$shot" ] && [ "$(identify -format '%wx%h' "$shot")" = 1280x960 ] && pass "F12: a 1280x960 screenshot" ||
    fail "F12 made no 1280x960 screenshot in $XDG_DATA_HOME/pelorix"
for _ in $(seq 20); do grep -q "screenshot saved" game.err && break; sleep 0.1; done
grep -q "screenshot saved to $shot" game.err && pass "its name on standard error" || fail "stderr: $(cat game.err)"

xdotool key F9
sleep 0.5
[ "$(xdotool getwindowname "$wid")" = "Pelorix (muted)" ] && pass "F9 mutes, the title says so" ||
    fail "title after F9: $(xdotool getwindowname "$wid")"

xwd -silent -id "$wid" | /usr/bin/convert xwd:- sharp.png
xdotool key F8
sleep 0.5
xwd -silent -id "$wid" | /usr/bin/convert xwd:- integer.png
# 800 x 600 in integer scaling: the picture is 640 x 480 at (80, 60), black around.
border=$(/usr/bin/convert integer.png -crop 80x600+0+0 -format '%[fx:maxima.r+maxima.g+maxima.b]' info:)
picture=$(/usr/bin/convert sharp.png -crop 80x600+0+0 -format '%[fx:maxima.r+maxima.g+maxima.b]' info:)
[ "$border" = 0 ] && [ "$picture" != 0 ] && pass "F8: integer scaling, black around the picture" ||
    fail "F8: left strip brightness $picture before, $border after"

close
[ "$(setting width)x$(setting height)" = 800x600 ] && [ "$(setting x),$(setting y)" = 50,60 ] &&
    [ "$(setting mute)" = true ] && [ "$(setting scale)" = integer ] &&
    pass "settings.ini remembers 800x600 at 50,60, mute and integer" || fail "settings.ini: $(cat "$settings")"

start
[ "$(size_of)" = 800x600 ] && [ "$(xdotool getwindowname "$wid")" = "Pelorix (muted)" ] &&
    pass "the next start comes back at 800x600, muted" || fail "next start: $(size_of), $(xdotool getwindowname "$wid")"
close

start --window 640x480 --scale smooth --volume 50
[ "$(size_of)" = 640x480 ] && [ "$(xdotool getwindowname "$wid")" = "Pelorix (volume 50%)" ] &&
    pass "the command line wins over the settings" || fail "with options: $(size_of), $(xdotool getwindowname "$wid")"
close
[ "$(setting scale)" = smooth ] && [ "$(setting volume)" = 50 ] && [ "$(setting mute)" = false ] &&
    pass "and is remembered in turn" || fail "settings.ini: $(cat "$settings")"

start --volume 0
[ "$(xdotool getwindowname "$wid")" = "Pelorix (muted)" ] || fail "with --volume 0: $(xdotool getwindowname "$wid")"
close
[ "$(setting mute)" = true ] && [ "$(setting volume)" = 0 ] && pass "--volume 0 mutes" ||
    fail "settings.ini after --volume 0: $(cat "$settings")"

finish
