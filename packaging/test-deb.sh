#!/usr/bin/env bash
# Unpacks a built .deb into a scratch root and checks it as a user would find
# it installed: its declared dependencies, its files, the desktop entry, and
# the programs run from there.
#   packaging/test-deb.sh luminota_X_arch.deb
set -euo pipefail
deb=$1
version=$(dpkg-deb -f "$deb" Version)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "test-deb: $*" >&2; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libpng16; do
  grep -q "$lib" <<<"$depends" || fail "Depends does not name $lib: $depends"
done
dpkg -x "$deb" "$root"
# The description: a summary, then the long text on continuation lines that
# begin with a space and no stray ';' (a list joined by CMake).
description=$(dpkg-deb -f "$deb" Description)
[ "$(head -n 1 <<<"$description")" = "turns a picture into a melody on a simulated PC speaker" ] ||
  fail "the description's summary: $(head -n 1 <<<"$description")"
grep -q '^ LUMINOTA shows a picture' <<<"$description" || fail "no long description: $description"
grep -q '^ *;' <<<"$description" && fail "the description's lines begin with ';': $description"
[ "$(wc -l <<<"$description")" -ge 3 ] || fail "the long description is not on lines of its own"
for f in usr/bin/luminota usr/bin/luminota-image usr/bin/luminota-open \
  usr/share/man/man1/luminota.1 usr/share/man/man1/luminota-image.1 \
  usr/share/man/man1/luminota-render.1 usr/share/man/man1/luminota-open.1 \
  usr/share/applications/luminota.desktop \
  usr/share/icons/hicolor/48x48/apps/luminota.png usr/share/icons/hicolor/256x256/apps/luminota.png \
  usr/share/luminota/luminota.bsv usr/share/luminota/tour.keys; do
  [ -s "$root/$f" ] || fail "missing $f"
done
# The window is a module of its own: the program itself needs none of SDL.
module=$(find "$root/usr/lib" -path '*/luminota/luminota-window.so' -type f)
[ -n "$module" ] || fail "missing the window module under usr/lib"
readelf -d "$root/usr/bin/luminota" | grep -q 'NEEDED.*libSDL2' && fail "luminota itself needs SDL"
readelf -d "$module" | grep -q 'NEEDED.*libSDL2' || fail "the window module does not need SDL"
# So are the recordings (--video, --piano-roll): the program needs none of
# FFmpeg and Cairo.
recorder=$(find "$root/usr/lib" -path '*/luminota/luminota-record.so' -type f)
[ -n "$recorder" ] || fail "missing the recordings module under usr/lib"
readelf -d "$root/usr/bin/luminota" | grep -qE 'NEEDED.*lib(avcodec|cairo)' &&
  fail "luminota itself needs FFmpeg or Cairo"
desktop-file-validate "$root/usr/share/applications/luminota.desktop"
# Every man page renders without a warning, and luminota's says what a user
# looks for: the live keys, the key scripts, the exit codes, the example.
for page in "$root"/usr/share/man/man1/*.1; do
  warnings=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  [ -n "$(MANWIDTH=80 man -l "$page" 2>/dev/null)" ] || fail "man -l $(basename "$page") shows nothing"
done
manual=$(MANWIDTH=80 man -l "$root/usr/share/man/man1/luminota.1" 2>/dev/null)
for section in "LIVE KEYS" "KEY SCRIPTS" "EXIT STATUS" "/usr/share/luminota/" "--headless"; do
  grep -qF -- "$section" <<<"$manual" || fail "luminota(1) lacks $section"
done

[ "$("$root/usr/bin/luminota" --version)" = "luminota $version" ] || fail "luminota --version"
[ "$("$root/usr/bin/luminota-image" --version)" = "luminota-image $version" ] ||
  fail "luminota-image --version"
[ "$("$root/usr/bin/luminota-open" --version)" = "luminota-open $version" ] ||
  fail "luminota-open --version"

# The installed example plays to its end headless.
drive="$root/drive"
mkdir "$drive"
cp "$root/usr/share/luminota/luminota.bsv" "$drive/"
"$root/usr/bin/luminota" --headless --dir "$drive" --keys "$root/usr/share/luminota/tour.keys" \
  --tone-log "$drive/tones.csv" --piano-roll "$drive/roll.png" 2>/dev/null ||
  fail "the installed example did not play"
[ -s "$drive/LUMINOTA.TON" ] || fail "the installed example left no copy"
[ -s "$drive/roll.png" ] || fail "the installed recordings module drew no piano roll"

# The launcher converts a picture into a drive folder of its own (without a
# display the program then says so and exits 2).
home="$root/home"
mkdir "$home"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_DATA_HOME= \
  "$root/usr/bin/luminota-open" "$root/usr/share/icons/hicolor/48x48/apps/luminota.png" \
  >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "luminota-open without a display exited $status"
# The installed program finds its window module (and then has no display).
status=0
said=$(cd "$drive" && env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/luminota" 2>&1) || status=$?
[ "$status" -eq 2 ] && grep -q 'no display' <<<"$said" ||
  fail "the installed window did not load: $said (exit $status)"
[ -s "$home/.local/share/luminota/pictures/luminota/luminota.bsv" ] ||
  fail "luminota-open did not convert the picture"
echo "test-deb: $(basename "$deb") installs and runs"
