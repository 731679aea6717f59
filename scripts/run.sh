#!/usr/bin/env bash
# Installs what is needed, builds, and plays the bundled example picture in
# the window: its key script plays the tour up to the closing screen and
# leaves the program waiting for you there (any key typed earlier takes over
# at once). With no display it renders the whole run headless into
# build/example-run/.
# Extra arguments go to luminota.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

bin=build/release/src/luminota
example=build/release/examples
script=examples/tour.keys

headless() {
  out=build/example-run
  mkdir -p "$out"
  echo "run: no display: rendering the example headless into $out/"
  "$bin" --headless --dir "$example" --keys "$script" --wav "$out/tour.wav" \
    --midi "$out/tour.mid" --tone-log "$out/tones.csv" --snapshot-dir "$out/shots" \
    --transcript "$out/transcript.txt" "$@"
  echo "run: wrote $out/tour.wav, tour.mid, tones.csv, transcript.txt and shots/"
}

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  headless "$@"
  exit
fi
# The tour without the keys that answer the closing screen: those are yours.
tour=$(mktemp)
trap 'rm -f "$tour"' EXIT
sed -E '$ s/(\{wait [0-9.]+\}\{Enter\})+$//' "$script" >"$tour"
status=0
"$bin" --dir "$example" --keys "$tour" "$@" || status=$?
if [ "$status" -eq 2 ]; then
  headless "$@"
  exit
fi
exit "$status"
