#!/usr/bin/env bash
# Builds Pelorix for the browser into build-web/: index.html, pelorix.js,
# pelorix.wasm, pelorix.data (the data files) and the sound's worklet, and
# prints the page's size.  With --serve [PORT] it then serves the page on
# 127.0.0.1 (port 8080 unless given) and prints the address.
set -euo pipefail
cd "$(dirname "$0")"

serve=false port=8080
while [ $# -gt 0 ]; do
  case $1 in
    --serve) serve=true; if [ $# -gt 1 ] && [[ $2 =~ ^[0-9]+$ ]]; then port=$2; shift; fi ;;
    *) echo "usage: ./web.sh [--serve [PORT]]" >&2; exit 2 ;;
  esac
  shift
done

scripts/ensure_packages.sh g++ cmake make libsdl2-dev libpng-dev libcli11-dev libinih-dev emscripten nodejs python3 gzip
# The data files are made by the native content tools.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPELORIX_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target pelorix_art_data pelorix_level_data
# Debian's emscripten runs its optimizer with the machine's Node.js, which
# finds Debian's JavaScript libraries (acorn) here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S web -B build-web -DCMAKE_BUILD_TYPE=Release -DPELORIX_DATA_DIR="$PWD/build/game/data" >/dev/null
cmake --build build-web -j"$(nproc)"

page=(index.html pelorix.js pelorix.wasm pelorix.data pelorix_audio.js speaker_queue.js)
raw=0 packed=0
for file in "${page[@]}"; do
  raw=$((raw + $(stat -c %s "build-web/$file")))
  packed=$((packed + $(gzip -9c "build-web/$file" | wc -c)))
done
echo "The page: ${#page[@]} files in build-web/, $raw bytes, $packed bytes gzip'd"

if $serve; then
  echo "Pelorix is served at http://127.0.0.1:$port/ (Ctrl+C stops it)"
  exec python3 -m http.server --bind 127.0.0.1 --directory build-web "$port"
fi
