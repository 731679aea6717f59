#!/usr/bin/env bash
# The launcher as the desktop starts it, beside stub programs that record what
# they were given: its own options, the names it turns into drive folders, the
# errors it shows (in a dialogue without a terminal), the modes it offers and
# the mode it types as the first answer. Each case runs with both converters:
# one that prepares for sound and names its mode, and one that knows only
# --mode.
#   packaging/test-open.sh packaging/luminota-open
set -euo pipefail
launcher=$(readlink -f "$1")
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() {
  echo "test-open: $converter converter: $*" >&2
  failures=$((failures + 1))
}

# bin/ holds the launcher and the programs it finds beside itself, share/ the
# example; stubs/ comes first on PATH with zenity.
mkdir -p "$root/bin" "$root/share/luminota" "$root/stubs"
cp "$launcher" "$root/bin/luminota-open"
printf 'example' >"$root/share/luminota/luminota.bsv"
cat >"$root/bin/luminota" <<'EOF'
#!/bin/sh
if [ "$1" = --version ]; then echo "luminota 9.8.7"; exit 0; fi
printf '%s\0' "$@" >"$LOG/luminota"
EOF
# Converts what begins with PNG's signature; anything else is no picture.
cat >"$root/bin/luminota-image" <<'EOF'
#!/bin/sh
if [ "$1" = --help ]; then
  echo "usage: luminota-image to-bsv IN OUT --mode M"
  [ "$CONVERTER" = sound ] && echo "  --for WHAT          sound or look"
  exit 0
fi
printf '%s\0' "$@" >"$LOG/luminota-image"
in=$2 out=$3
shift 3
[ "$(head -c 4 -- "$in")" = "$(printf '\211PNG')" ] ||
  { echo "luminota-image: $in: not a picture" >&2; exit 2; }
printf 'bsv' >"$out"
case " $* " in *" --for sound "*) case " $* " in *" --mode "*) ;; *) echo "mode ${SOUND_MODE:-1}" ;; esac ;; esac
EOF
cat >"$root/stubs/zenity" <<'EOF'
#!/bin/sh
printf '%s\0' "$@" >"$LOG/zenity"
exit 1
EOF
chmod +x "$root/bin/"* "$root/stubs/zenity"
png="$root/pictures-in"
mkdir -p "$png"
printf '\211PNG picture' >"$png/a.png"

# Runs the launcher with a fresh home and record; its exit code in $status,
# its stderr in $said.
open() {
  rm -rf "${root:?}/home" "${root:?}/log"
  mkdir -p "$root/home" "$root/log"
  status=0
  said=$(env -u XDG_DATA_HOME -u LUMINOTA_MODE -u LUMINOTA_PREPARE HOME="$root/home" \
    PATH="$root/stubs:$PATH" LOG="$root/log" CONVERTER="$converter" "$@" 2>&1 >"$root/out") ||
    status=$?
}
open_args() { open "$root/bin/luminota-open" "$@"; }
pictures="$root/home/.local/share/luminota/pictures"
# Arguments one a line (a newline inside one shows as \n): those given, and
# those a stub got.
lines() { printf '%s\0' "$@" | tr '\n\0' '\035\n' | sed 's/\x1d/\\n/g'; }
got() { [ -f "$root/log/$1" ] && tr '\n\0' '\035\n' <"$root/log/$1" | sed 's/\x1d/\\n/g'; }
# luminota ran with this drive and typed this key script.
played() {
  local want
  if [ -n "$2" ]; then want=$(lines --dir "$1" --type "$2"); else want=$(lines --dir "$1"); fi
  [ "$(got luminota)" = "$want" ] || fail "$3: luminota got [$(got luminota)], not [$want]"
}

for converter in sound mode; do
  # sound names mode 1 for the picture; the other converts for 13 as before.
  if [ $converter = sound ]; then typed="1{Enter}"; else typed="13{Enter}"; fi

  open_args --help
  [ $status -eq 0 ] && grep -q '^usage: luminota-open' "$root/out" || fail "--help (exit $status)"
  grep -q 'prepared for sound' "$root/out" && grep -q 'LUMINOTA_PREPARE=look' "$root/out" ||
    fail "--help does not say which preparation it uses"
  [ -z "$(got luminota)" ] || fail "--help ran luminota"
  open_args --version
  [ $status -eq 0 ] && [ "$(cat "$root/out")" = "luminota-open 9.8.7" ] ||
    fail "--version said '$(cat "$root/out")' (exit $status)"
  open_args --no-such-option
  [ $status -eq 2 ] && grep -q "unknown option '--no-such-option'" <<<"$said" ||
    fail "an unknown option: exit $status, '$said'"

  # Names as they come: spaces, a leading dash, a newline, after --.
  for name in "a.png" "two words.png" "-dash.png" "$(printf 'new\nline.png')"; do
    [ "$name" = a.png ] || cp "$png/a.png" "$png/$name"
    open_args -- "$png/$name"
    folder="$pictures/${name%.png}"
    [ $status -eq 0 ] && [ -s "$folder/luminota.bsv" ] || fail "'$name': exit $status, $said"
    played "$folder" "$typed" "'$name'"
    [ "$(got luminota-image | sed -n 2p)" = "$(lines "$png/$name")" ] ||
      fail "'$name' reached the converter as '$(got luminota-image | sed -n 2p)'"
    [ -z "$(find "$pictures" -maxdepth 1 -name '.new.*')" ] || fail "'$name' left its work folder"
  done
  # Without -- a name is taken as it stands too.
  open_args "$png/two words.png"
  [ $status -eq 0 ] && played "$pictures/two words" "$typed" "a name without --"
  # A name in the current folder that begins with a dash reaches the
  # converter as a name, not as an option.
  (cd "$png" && open_args -- -dash.png && [ $status -eq 0 ] &&
    [ "$(got luminota-image | sed -n 2p)" = ./-dash.png ]) || fail "-dash.png in the current folder"

  # The names that would be the pictures folder itself, or hidden in it.
  for name in ".png" "..png" ".hidden.png"; do
    [ "$name" = a.png ] || cp "$png/a.png" "$png/$name"
    open_args -- "$png/$name"
    [ $status -eq 0 ] || fail "'$name': exit $status, $said"
    [ ! -e "$pictures/luminota.bsv" ] || fail "'$name' put the picture into pictures/ itself"
    drive=$(got luminota | sed -n 2p)
    case "$drive" in
      "$pictures"/[!.]*) [ -s "$drive/luminota.bsv" ] || fail "'$name': nothing in $drive" ;;
      *) fail "'$name' played the folder '$drive'" ;;
    esac
  done

  # A missing file: a message, no folder, no program.
  open_args -- "$png/missing.png"
  [ $status -eq 2 ] && grep -q 'missing.png: no such file' <<<"$said" ||
    fail "a missing file: exit $status, '$said'"
  [ ! -e "$pictures/missing" ] || fail "a missing file made its folder"
  [ -z "$(got luminota)" ] || fail "a missing file ran luminota"
  # Without a terminal the message is a dialogue too.
  grep -q -- '--error' <<<"$(got zenity)" && grep -q 'missing.png: no such file' <<<"$(got zenity)" ||
    fail "a missing file showed no dialogue: [$(got zenity)]"

  # Not a picture: the converter's reason, and no folder left behind.
  printf 'just text' >"$png/notes.png"
  open_args -- "$png/notes.png"
  [ $status -eq 2 ] && grep -q 'notes.png: not a picture' <<<"$said" ||
    fail "a text file: exit $status, '$said'"
  [ ! -e "$pictures/notes" ] || fail "a text file left its folder"
  [ -z "$(find "$pictures" -maxdepth 1 -name '.new.*')" ] || fail "a text file left its work folder"
  grep -q 'notes.png: not a picture' <<<"$(got zenity)" || fail "a text file showed no dialogue"
  # On a terminal it is a line on stderr, and no dialogue.
  rm -f "$root/log/zenity"
  status=0
  script -qec "env HOME='$root/home' PATH='$root/stubs:$PATH' LOG='$root/log' \
    CONVERTER=$converter '$root/bin/luminota-open' -- '$png/notes.png'" /dev/null \
    >"$root/terminal" 2>&1 || status=$?
  grep -q 'notes.png: not a picture' "$root/terminal" || fail "on a terminal: no line on stderr"
  [ ! -e "$root/log/zenity" ] || fail "on a terminal a dialogue opened too"

  # Only the modes that play.
  for mode in 12 12.5 14 abc; do
    open env LUMINOTA_MODE=$mode "$root/bin/luminota-open" -- "$png/a.png"
    [ $status -eq 2 ] && [ "$(wc -l <<<"$said")" -eq 1 ] &&
      grep -q "LUMINOTA_MODE=$mode is not offered: the modes offered are 1, 2, 7, 8, 9, 10, 11, 13" \
        <<<"$said" || fail "LUMINOTA_MODE=$mode: exit $status, '$said'"
    [ -z "$(got luminota)" ] || fail "LUMINOTA_MODE=$mode ran luminota"
  done
  # A mode asked for is the one converted for and typed.
  open env LUMINOTA_MODE=2 "$root/bin/luminota-open" -- "$png/a.png"
  [ $status -eq 0 ] && played "$pictures/a" "2{Enter}" "LUMINOTA_MODE=2"
  if [ $converter = sound ]; then
    want=$(printf '%s\n' to-bsv "$png/a.png" x --for sound --mode 2)
  else
    want=$(printf '%s\n' to-bsv "$png/a.png" x --mode 2)
  fi
  [ "$(got luminota-image | sed '3s/.*/x/')" = "$want" ] ||
    fail "LUMINOTA_MODE=2: the converter got [$(got luminota-image)]"
  # The look is one setting away; without a mode it is 13's, as before.
  open env LUMINOTA_PREPARE=look "$root/bin/luminota-open" -- "$png/a.png"
  [ $status -eq 0 ] && played "$pictures/a" "13{Enter}" "LUMINOTA_PREPARE=look"
  if [ $converter = sound ]; then
    want=$(printf '%s\n' to-bsv "$png/a.png" x --for look --mode 13)
    [ "$(got luminota-image | sed '3s/.*/x/')" = "$want" ] ||
      fail "LUMINOTA_PREPARE=look: the converter got [$(got luminota-image)]"
    # A converter that names a mode the launcher does not offer is refused.
    open env SOUND_MODE=12 "$root/bin/luminota-open" -- "$png/a.png"
    [ $status -eq 2 ] && grep -q 'no mode that plays' <<<"$said" ||
      fail "a converter's mode 12: exit $status, '$said'"
  fi
  open env LUMINOTA_PREPARE=loud "$root/bin/luminota-open" -- "$png/a.png"
  [ $status -eq 2 ] && grep -q 'LUMINOTA_PREPARE=loud' <<<"$said" ||
    fail "LUMINOTA_PREPARE=loud: exit $status, '$said'"

  # An input picture is copied as it is; its mode is the user's to answer.
  printf 'an input picture' >"$png/own.bsv"
  open_args -- "$png/own.bsv"
  [ $status -eq 0 ] && cmp -s "$png/own.bsv" "$pictures/own/luminota.bsv" ||
    fail "a .bsv was not copied (exit $status, $said)"
  played "$pictures/own" "" "a .bsv"
  # No picture chosen: the example, with its own mode typed.
  open_args
  [ $status -eq 0 ] && played "$root/home/.local/share/luminota/example" "13{Enter}" "no picture"
  grep -q -- '--file-selection' <<<"$(got zenity)" || fail "no picture: no file chooser"
done

[ $failures -eq 0 ] || exit 1
echo "test-open: the launcher's options, names, errors and modes hold"
