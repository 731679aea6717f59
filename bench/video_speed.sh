#!/usr/bin/env bash
# The bundled tour rendered headless into each video format at one size:
# seconds of video made per second of wall time (the best of a few runs,
# the machine may be busy), beside the run without a video.
#
#   bench/video_speed.sh [build dir] [WxH] [runs]
set -euo pipefail
build=${1:-build/release}
size=${2:-960x720}
runs=${3:-3}
binary=$(realpath "$build/src/luminota")
picture=$(realpath "$build/examples/luminota.bsv")
keys=$(realpath examples/tour.keys)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$picture" "$work/luminota.bsv"
cd "$work"

best_wall() {  # best_wall ARGS...: the shortest wall time of $runs runs, in seconds
  local best=
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s.%N)
    "$binary" --headless --quiet --keys "$keys" --wav tour.wav "$@" >/dev/null 2>&1
    t1=$(date +%s.%N)
    best=$(echo "$t1 $t0 $best" | awk '{d = $1 - $2; if ($3 == "" || d < $3) print d; else print $3}')
  done
  echo "$best"
}

wall=$(best_wall)
seconds=$(soxi -D tour.wav)
printf "%-28s %8s s wall  %7.1fx real time\n" "wav only" "$(printf %.2f "$wall")" \
  "$(echo "$seconds $wall" | awk '{print $1 / $2}')"
for ext in mp4 webm mkv; do
  wall=$(best_wall --video "tour.$ext" --video-size "$size")
  printf "%-28s %8s s wall  %7.1fx real time  %s\n" "$ext $size, ${seconds%.*} s of video" \
    "$(printf %.2f "$wall")" "$(echo "$seconds $wall" | awk '{print $1 / $2}')" \
    "$(du -h "tour.$ext" | cut -f1)"
done
