#!/usr/bin/env bash
# Builds Pelorix (Release, into build/) and starts it in a window.
# Arguments go to the game, e.g. ./play.sh --fullscreen
set -euo pipefail
cd "$(dirname "$0")"

scripts/ensure_packages.sh g++ cmake make libsdl2-dev libpng-dev libcli11-dev libinih-dev
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPELORIX_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
exec build/game/pelorix "$@"
