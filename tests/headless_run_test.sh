#!/usr/bin/env bash
# The executable's headless runs: a script plays the game and takes
# screenshots; the same script gives the same pictures byte for byte; a bad
# script or a missing data file stops the run before it starts.
set -euo pipefail
exe=$1
game_dir=$(dirname "$exe")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$exe" --help | grep -q -- --headless || fail "--help does not list --headless"

# A scratch copy of the game directory, so the test never touches the build's
# high-score table.
mkdir -p "$work/game"
cp -r "$game_dir/data" "$work/game/"
rm -f "$work/game/data/high.lst"

cat > "$work/play.txt" <<'SCRIPT'
# title, then the first level with two moves, paused
200   shot title.png
500   key f1
2000  click 72 88
2300  click 88 88
3000  shot level.png
3100  key space
3500  shot paused.png
4000  key space
4500  key escape
6000  key escape
SCRIPT

for run in 1 2; do
  mkdir -p "$work/run$run"
  (cd "$work/run$run" && "$exe" --headless --game-dir "$work/game" --script "$work/play.txt") \
    || fail "run $run exited with $?"
done
for shot in title level paused; do
  [ -s "$work/run1/$shot.png" ] || fail "no $shot.png"
  cmp -s "$work/run1/$shot.png" "$work/run2/$shot.png" || fail "$shot.png differs between two runs"
done
cmp -s "$work/run1/title.png" "$work/run1/level.png" && fail "title and level pictures are the same"
cmp -s "$work/run1/level.png" "$work/run1/paused.png" && fail "the pause panel did not show"

# The 660-second level (index 89, reached by the password of level 85 and
# four Ctrl+A) left to time out: its eleven minutes take well under a second.
# Its 11 880 ticks run out after 78 bar rows of 152 ticks, 651 s after it
# starts (at about 11 s).  A "no" in the retry prompt at 650 s would open the
# table too early and store "early"; the one at 670 s opens it and stores
# "late"; then the title, and Escape.
word=$(sed 's/#.*//; s/[[:space:]]//g' "$(dirname "$0")/../content/levels/passwords.txt" | sed '/^$/d' | sed -n 17p)
rm -f "$work/game/data/high.lst"
{
  echo "100 key f2"
  t=500
  for ((i = 0; i < ${#word}; i++)); do echo "$t key ${word:i:1}"; t=$((t + 50)); done
  echo "$t key enter"
  for s in 4000 6000 8000 10000; do echo "$s key ctrl+a"; done
  echo "650000 click 180 105"
  t=651000; for k in e a r l y enter; do echo "$t key $k"; t=$((t + 100)); done
  echo "669000 shot timeout.png"
  echo "670000 click 180 105"
  t=671000; for k in l a t e enter; do echo "$t key $k"; t=$((t + 100)); done
  echo "672000 key space"
  echo "673000 key escape"
} > "$work/long.txt"
start=$(date +%s%N)
(cd "$work" && "$exe" --headless --game-dir "$work/game" --script "$work/long.txt") || fail "long run failed"
echo "a 660-second level timed out in $(( ($(date +%s%N) - start) / 1000000 )) ms of real time"
[ -s "$work/timeout.png" ] || fail "no timeout.png"
[ -f "$work/game/data/high.lst" ] || fail "the 660-second level never offered the table"
name=$(head -c 20 "$work/game/data/high.lst")
[ "$name" = "late                " ] || fail "the 660-second level timed out at the wrong time: stored \"$name\""

# Malformed script: exit code 2, the line named, nothing run.
printf '100 key f1\n50 key f2\n' > "$work/bad.txt"
set +e
msg=$("$exe" --headless --game-dir "$work/game" --script "$work/bad.txt" 2>&1); code=$?
set -e
[ $code -eq 2 ] || fail "malformed script gave exit code $code"
echo "$msg" | grep -q "line 2" || fail "message does not name the line: $msg"

# A window size that is not WIDTHxHEIGHT of at least 320x200: exit code 2.
echo "100 quit" > "$work/quit.txt"
"$exe" --headless --window 320x200 --game-dir "$work/game" --script "$work/quit.txt" || fail "--window 320x200 refused"
for size in 640 640x 300x200 640x199; do
  set +e
  "$exe" --headless --window "$size" --game-dir "$work/game" --script "$work/quit.txt" >/dev/null 2>&1; code=$?
  set -e
  [ $code -eq 2 ] || fail "--window $size gave exit code $code"
done

# A missing data file: exit code 1 and a message naming it, before any window.
rm "$work/game/data/pause.bob"
set +e
msg=$("$exe" --game-dir "$work/game" 2>&1); code=$?
set -e
[ $code -eq 1 ] || fail "missing data file gave exit code $code"
echo "$msg" | grep -q "pause.bob" || fail "message does not name the file: $msg"
echo "$msg" | grep -q "9112" || fail "message does not give the size: $msg"
echo "headless runs: ok"
