# Sourced by the executable's tests: writes a headless script of a game that
# scores and reaches the name entry.  Level 0 is solved by its stored
# solution, level 1 left to time out, "no" clicked at the retry prompt, the
# name $3 typed into the table, then back to the title and Escape.
# Usage: write_scoring_game SCRIPT SOURCE_DIR NAME
write_scoring_game() {
  local script=$1 source_dir=$2 name=$3 solution t cell c r i
  solution=$(awk '/^level 0 /{found=1} found && /^solution/{sub(/^solution /, ""); print; exit}' \
    "$source_dir/content/levels/levels.txt")
  {
    echo "500 key f1"
    t=2000
    for cell in $solution; do
      c=$(( $(printf '%d' "'${cell:0:1}") - 97 )); r=${cell:1}
      echo "$t click $((24 + 16 * c)) $((24 + 16 * r))"; t=$((t + 250))
    done
    echo "1000000 click 188 105"
    t=1002000
    for ((i = 0; i < ${#name}; i++)); do echo "$t key ${name:i:1}"; t=$((t + 100)); done
    echo "$t key enter"
    echo "1004000 key space"
    echo "1006000 key escape"
  } > "$script"
}
