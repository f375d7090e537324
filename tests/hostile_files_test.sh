#!/usr/bin/env bash
# The executable against files that are not what they seem and a command line
# that is wrong: a high-score table its user cannot read (tried as an
# unprivileged user, since root reads a mode-000 file), a game directory its
# user cannot write (the shell escape's save file), a data file without
# permission, a FIFO in place of a data file, usage errors, scripts that are
# not files, a screenshot that cannot be written, no sound device.
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
game_dir=$(dirname "$exe")
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}

# As an unprivileged user when this runs as root.
as_user() {
  if [ "$(id -u)" = 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
  else
    "$@"
  fi
}
owner=$([ "$(id -u)" = 0 ] && echo nobody:nogroup || id -un)

fresh_game() {
  rm -rf "$work/game"
  mkdir -p "$work/game"
  cp -r "$game_dir/data" "$work/game/"
  rm -f "$work/game/data/high.lst"
  chown -R "$owner" "$work/game"
}

# A game that scores and saves the name "n".
source "$(dirname "$0")/scoring_game.sh"
write_scoring_game "$work/score.txt" "$source_dir" n
chmod 644 "$work/score.txt"

# First as it should go: the table is written with the name.
fresh_game
as_user "$exe" --headless --game-dir "$work/game" --script "$work/score.txt" 2> "$work/err" \
  || fail "a scoring game exited with $?: $(cat "$work/err")"
[ "$(head -c 20 "$work/game/data/high.lst")" = "n                   " ] || fail "the scoring game saved no table"

# A table its user cannot read: never written over, said once.
fresh_game
printf 'keeper%219s' '' > "$work/game/data/high.lst"
chown "$owner" "$work/game/data/high.lst"
chmod 000 "$work/game/data/high.lst"
cp "$work/game/data/high.lst" "$work/kept"
as_user "$exe" --headless --game-dir "$work/game" --script "$work/score.txt" 2> "$work/err" \
  || fail "a game with an unreadable table exited with $?"
cmp -s "$work/game/data/high.lst" "$work/kept" || fail "the unreadable table was written over"
[ "$(stat -c %a "$work/game/data/high.lst")" = 0 ] || fail "the unreadable table changed its mode"
[ "$(grep -c 'cannot read the high-score table' "$work/err")" = 1 ] || fail "not said once: $(cat "$work/err")"
grep -q 'Permission denied' "$work/err" || fail "no reason given: $(cat "$work/err")"

# A game directory its user cannot write: the shell escape ('b'; headless,
# no shell runs) cannot make its save file, and the screen comes back from
# memory instead of black.
fresh_game
chmod 555 "$work/game"
mkdir -p "$work/shots" && chmod 777 "$work/shots"
printf '500 key f1\n3000 shot before.png\n3100 key b\n3600 shot after.png\n4000 key escape\n5000 key escape\n' \
  > "$work/shell.txt"
chmod 644 "$work/shell.txt"
(cd "$work/shots" && as_user "$exe" --headless --game-dir "$work/game" --script "$work/shell.txt") \
  || fail "the shell escape in a read-only game directory exited with $?"
for shot in before after; do
  /usr/bin/convert "$work/shots/$shot.png" -crop 128x160+16+16 +repage "$work/shots/$shot-board.png"
done
[ "$(compare -metric AE "$work/shots/before-board.png" "$work/shots/after-board.png" null: 2>&1)" = 0 ] \
  || fail "the board did not come back after the shell escape in a read-only game directory"
chmod 755 "$work/game"

# A data file its user cannot read: named as such, not as missing.
fresh_game
chmod 000 "$work/game/data/title.fnt"
set +e
msg=$(as_user "$exe" --headless --game-dir "$work/game" 2>&1); code=$?
set -e
[ $code = 1 ] || fail "an unreadable data file gave exit code $code"
echo "$msg" | grep -q 'title.fnt: Permission denied' || fail "unreadable data file: $msg"

# A FIFO in place of a data file: a message at once, not a hang.
fresh_game
rm "$work/game/data/screen.raw"
mkfifo "$work/game/data/screen.raw"
set +e
msg=$(timeout 20 "$exe" --headless --game-dir "$work/game" 2>&1); code=$?
set -e
[ $code = 1 ] || fail "a FIFO data file gave exit code $code"
echo "$msg" | grep -q 'screen.raw is not a regular file' || fail "FIFO data file: $msg"

# Usage errors: one line, exit code 2.  --version: the version, exit code 0.
fresh_game
for args in "--bogus" "--window 640x480junk" "--window" "--window x480" "extra" "--script $work/score.txt"; do
  set +e
  # shellcheck disable=SC2086
  msg=$("$exe" --game-dir "$work/game" $args 2>&1 > /dev/null); code=$?
  set -e
  [ $code = 2 ] || fail "\"$args\" gave exit code $code"
  [ "$(printf '%s\n' "$msg" | wc -l)" = 1 ] || fail "\"$args\" said more than one line: $msg"
done
[ "$("$exe" --version)" = "$(sed -n 's/^project(pelorix VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")" ] \
  || fail "--version printed $("$exe" --version)"

# Scripts that are not regular files: exit code 2.  A screenshot that cannot
# be written: exit code 1.
mkfifo "$work/fifo"
for script in "$work" /dev/zero "$work/fifo"; do
  set +e
  msg=$(timeout 20 "$exe" --headless --game-dir "$work/game" --script "$script" 2>&1); code=$?
  set -e
  [ $code = 2 ] || fail "--script $script gave exit code $code: $msg"
done
echo "100 shot $work/no-such-folder/x.png" > "$work/shot.txt"
set +e
msg=$("$exe" --headless --game-dir "$work/game" --script "$work/shot.txt" 2>&1); code=$?
set -e
[ $code = 1 ] || fail "an unwritable shot gave exit code $code"
echo "$msg" | grep -q 'cannot write the screenshot' || fail "unwritable shot: $msg"

# No sound device (ALSA asked for, none there): at most one line about it,
# none of the sound library's own.
set +e
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa ASAN_OPTIONS=detect_leaks=0 \
  timeout 3 "$exe" --game-dir "$work/game" > /dev/null 2> "$work/err"
set -e
[ "$(wc -l < "$work/err")" -le 1 ] || fail "without sound the game said: $(cat "$work/err")"
echo "hostile files: ok"
