#!/usr/bin/env bash
# Usage: bench/idle_cpu.sh [PELORIX_EXECUTABLE] [SECONDS]
# Runs the game in a real window under a private Xvfb (1280x1024, software
# OpenGL, no sound) and prints the game's own processor time, as a share of
# one core, in each of these states, SECONDS (default 15) each:
#   title_960x720   the title screen (credits scrolling) at 960 x 720
#   level_960x720   level 00 with the mouse still over the board
#   paused_960x720  the same level paused (space)
#   title_640x480   the title screen at 640 x 480
# One line per state: "STATE PERCENT". The executable defaults to build/game/pelorix
# (./play.sh builds it, Release).
set -euo pipefail
if [ -z "${PELORIX_UNDER_XVFB:-}" ]; then
    export PELORIX_UNDER_XVFB=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
exe=$(realpath "${1:-$(dirname "$0")/../build/game/pelorix}")
seconds=${2:-15}
export SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'kill $(jobs -p) 2> /dev/null; rm -rf "$work"' EXIT
mkdir "$work/game"
cp -r "$(dirname "$exe")/data" "$work/game/"
rm -f "$work/game/data/high.lst"

# Processor time of a process so far, in nanoseconds: the sum over its
# threads (the game's, the audio thread, the renderer's) of the scheduler's
# own count, which is exact where /proc/PID/stat counts 10 ms ticks.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2> /dev/null | awk '{t += $1} END {printf "%.0f\n", t}'; }

# Prints STATE and the process's share of a core over the next SECONDS.
measure() {
    local before after
    before=$(cpu_ns "$pid")
    sleep "$seconds"
    after=$(cpu_ns "$pid")
    awk -v s="$1" -v d=$((after - before)) -v t="$seconds" 'BEGIN {printf "%s %.2f\n", s, 100 * d / 1e9 / t}'
}

start() {  # WxH
    "$exe" --game-dir "$work/game" --window "$1" > /dev/null 2>&1 &
    pid=$!
    wid=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -1)
    xdotool windowfocus --sync "$wid"
    sleep 2
}

start 960x720
measure title_960x720
xdotool key F1
sleep 1.5
# Over cell (3, 4) of the board, then still.
xdotool mousemove --window "$wid" 190 300
sleep 0.5
measure level_960x720
xdotool key space
sleep 0.5
measure paused_960x720
kill "$pid"; wait "$pid" 2> /dev/null || true

start 640x480
measure title_640x480
kill "$pid"; wait "$pid" 2> /dev/null || true
