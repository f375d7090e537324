#!/usr/bin/env bash
# Usage: bench/click_latency.sh [BUILD_DIR]
# Click to picture and click to sound in a real window under a private Xvfb
# (960 x 720, software OpenGL): starts level 00, puts the pointer on a board
# cell and clicks it again and again (each click fills or empties the cell
# and plays its sound), first 0.6 s apart (in play), then 2.5 s apart (the
# speaker has rested in between).  Prints a line per click and, per series,
#   click_to_picture median_ms M largest_ms L   from the click sent to the X
#       server to the changed cell in the window as the X server holds it;
#   click_to_sound median_ms M largest_ms L     from the click to the sound's
#       first sample handed to the audio device (SDL's dummy driver, which
#       asks for a 512-sample buffer every 10.7 ms; a sound card adds its
#       own buffer after that).
# BUILD_DIR (default build) must hold game/pelorix and the bench tools
# (configured with -DPELORIX_TESTS=ON, and libxtst-dev installed).
set -euo pipefail
if [ -z "${PELORIX_UNDER_XVFB:-}" ]; then
    export PELORIX_UNDER_XVFB=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
build=$(realpath "${1:-$(dirname "$0")/../build}")
exe=$build/game/pelorix
export SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'kill $(jobs -p) 2> /dev/null; rm -rf "$work"' EXIT
mkdir "$work/game"
cp -r "$build/game/data" "$work/game/"
rm -f "$work/game/data/high.lst"
export XDG_DATA_HOME=$work/xdg-data XDG_CONFIG_HOME=$work/xdg-config

PELORIX_SOUND_SPY_FILE=$work/sounds LD_PRELOAD=$build/bench/libsound_start_spy.so \
    "$exe" --game-dir "$work/game" --window 960x720 > /dev/null 2>&1 &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -1)
xdotool windowfocus --sync "$wid"
sleep 2
xdotool key F1
sleep 2
# Cell (3, 4) of the board covers picture x 64..79, y 80..95: window x
# 192..239, y 288..345 at 960 x 720.  The pointer goes to its middle.
xdotool mousemove --window "$wid" 217 318
sleep 0.5
echo "# in play: clicks 0.6 s apart"
"$build/bench/click_latency" "$wid" 192 288 48 58 "$work/sounds" 8 600
echo "# after a rest: clicks 2.5 s apart"
"$build/bench/click_latency" "$wid" 192 288 48 58 "$work/sounds" 5 2500
kill "$pid"
wait "$pid" 2> /dev/null || true
