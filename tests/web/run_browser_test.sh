#!/usr/bin/env bash
# Plays the web build in the system's headless Chromium (browser_test.mjs).
# The browser driver is installed from the lock file when it is not there
# yet (so a second run needs no network); it never downloads a browser.
# Exit code 0 when every check passed, 1 otherwise.
# Usage: run_browser_test.sh [WEB_DIR [NATIVE_EXE [OPTIONS...]]]
#   WEB_DIR     the built page (default $PELORIX_WEB_DIR or build-web/)
#   NATIVE_EXE  the native game, run headless for the title's picture; its
#               data/ folder is read for tiles and fonts (default
#               $PELORIX_NATIVE or build/game/pelorix)
#   OPTIONS     more options of browser_test.mjs (--keep DIR: pictures of failures)
# Needs node (18 or later), npm for the first run, and /usr/bin/chromium
# (or $CHROMIUM).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
pinned=$(sed -n 's/.*"puppeteer-core": "\(.*\)".*/\1/p' "$here/package.json")
installed=$(sed -n 's/^  "version": "\(.*\)".*/\1/p' "$here/node_modules/puppeteer-core/package.json" 2>/dev/null || true)
if [ "$installed" != "$pinned" ]; then
  (cd "$here" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts) >&2
fi
args=()
if [ $# -ge 1 ]; then args+=(--web "$1"); shift; fi
if [ $# -ge 1 ]; then args+=(--native "$1"); shift; fi
exec node "$here/browser_test.mjs" "${args[@]}" "$@"
