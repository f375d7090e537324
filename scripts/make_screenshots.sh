#!/usr/bin/env bash
# Makes the README's screenshots with the headless script runner:
# docs/title.png, docs/level.png, docs/high-scores.png (the 320 x 200
# picture at 4:3, as the window shows it).  Run after ./play.sh or ./test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
exe=$(realpath "${1:-build/game/pelorix}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p docs "$work/game"
cp -r "$(dirname "$exe")/data" "$work/game/"

# A table of made-up players for the high-score picture.
python3 - "$work/game/data/high.lst" <<'PY'
import struct, sys
players = [("marisol", 2712), ("quentin", 2240), ("ada", 1975), ("bo and jo", 1560),
           ("kestrel", 1204), ("nils", 880), ("oona", 615), ("tam", 320), ("wren", 95)]
with open(sys.argv[1], "wb") as f:
    for name, score in players:
        f.write(name.ljust(20).encode() + b"\0" + struct.pack("<i", score))
PY

# The level of the password of entry 4 (level 25), a few moves into it.
word=$(sed 's/#.*//; s/[[:space:]]//g' content/levels/passwords.txt | sed '/^$/d' | sed -n 5p)
{
  echo "2600 shot title.png"
  echo "2700 key f2"
  t=3200
  for ((i = 0; i < ${#word}; i++)); do echo "$t key ${word:i:1}"; t=$((t + 50)); done
  echo "$t key enter"
  echo "6000 click 56 104"
  echo "6500 click 72 104"
  echo "7000 click 72 120"
  echo "7500 mouse 100 140"
  echo "9000 shot level.png"
  echo "9100 key escape"
  echo "10000 key f3"
  echo "11000 shot high-scores.png"
  echo "11100 key space"
  echo "12000 key escape"
} > "$work/script.txt"
(cd "$work" && "$exe" --headless --game-dir "$work/game" --script "$work/script.txt")
for shot in title level high-scores; do
  /usr/bin/convert "$work/$shot.png" -filter point -resize "960x720!" "docs/$shot.png"
done
echo "docs/title.png docs/level.png docs/high-scores.png written"
