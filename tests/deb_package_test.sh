#!/usr/bin/env bash
# The Debian package: made with cpack from the build folder, its control
# fields (section games, Depends found by dpkg-shlibdeps), its desktop entry,
# metainfo and man page checked by their tools, and the game unpacked into a
# scratch root (dpkg-deb -x, not installed) played headless to the name entry
# with HOME and the XDG folders in scratch: it finds its data from its own
# place and writes the table in the per-user folder.
set -euo pipefail
build=$2
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
for program in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli man; do
  command -v "$program" > /dev/null || fail "$program is not installed"
done

(cd "$build" && cpack -G DEB -B "$work/package" > "$work/cpack.log" 2>&1) || fail "cpack: $(tail -5 "$work/cpack.log")"
version=$(sed -n 's/^project(pelorix VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
deb="$work/package/pelorix_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work/package")"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section $(dpkg-deb -f "$deb" Section)"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2-2.0-0 libpng16-16 libinih1 libc6; do
  echo "$depends" | grep -q "$library" || fail "Depends lacks $library: $depends"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
for file in usr/games/pelorix usr/share/pelorix/data/level.lst usr/share/man/man6/pelorix.6.gz \
  usr/share/applications/pelorix.desktop usr/share/metainfo/pelorix.metainfo.xml; do
  [ -e "$root/$file" ] || fail "the package lacks /$file"
done
for size in 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/pelorix.png"
  [ "$(file -b "$icon" | grep -o "$size x $size")" = "$size x $size" ] || fail "icon $size: $(file -b "$icon")"
done
desktop-file-validate "$root/usr/share/applications/pelorix.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/pelorix.metainfo.xml" > "$work/as.log" 2>&1 \
  || fail "metainfo: $(cat "$work/as.log")"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/man6/pelorix.6.gz" 2>&1 > /dev/null)
[ -z "$warnings" ] || fail "man page warnings: $warnings"

# Played from the unpacked tree, started from elsewhere, with the player's
# folders in scratch.
source "$(dirname "$0")/scoring_game.sh"
write_scoring_game "$work/score.txt" "$source_dir" deb
mkdir -p "$work/home" "$work/elsewhere"
(cd "$work/elsewhere" && env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_DATA_HOME="$work/home/data" \
   XDG_CONFIG_HOME="$work/home/config" ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
   "$root/usr/games/pelorix" --headless --script "$work/score.txt") 2> "$work/err" \
  || fail "the unpacked game exited with $?: $(cat "$work/err")"
table="$work/home/data/pelorix/high.lst"
[ -f "$table" ] || fail "no table in the per-user folder: $(find "$work/home" "$root/usr/share/pelorix")"
[ "$(head -c 20 "$table")" = "deb                 " ] || fail "the table holds $(head -c 20 "$table" | od -c | head -2)"
[ ! -e "$root/usr/share/pelorix/data/high.lst" ] || fail "the game wrote into its data folder"
echo "package: ok ($(du -k "$deb" | cut -f1) KiB, Depends: $depends)"
