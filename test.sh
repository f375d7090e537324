#!/usr/bin/env bash
# Builds Pelorix with AddressSanitizer and UndefinedBehaviorSanitizer (into
# build-test/) and runs every test: unit tests, scripted headless runs of the
# whole game, the level set check, the real window under Xvfb, and the
# browser build in Node.js and headless Chromium.
set -euo pipefail
cd "$(dirname "$0")"

scripts/ensure_packages.sh g++ cmake make libsdl2-dev libpng-dev libcli11-dev libinih-dev libgtest-dev \
  libx11-dev libxtst-dev xvfb xauth xdotool x11-utils x11-apps imagemagick openbox \
  dpkg-dev desktop-file-utils appstream man-db file chromium
# The browser build, which the web tests play (it installs what it needs).
./web.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELORIX_SANITIZE=ON -DPELORIX_TESTS=ON >/dev/null
cmake --build build-test -j"$(nproc)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd build-test
ctest --output-on-failure -j"$(nproc)"
