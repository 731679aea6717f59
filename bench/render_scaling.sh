#!/usr/bin/env bash
# luminota-render over generated pictures with 1, 2, 4, 8 and every core:
# pictures per second, and what a linear scaling of the one-worker figure
# would give.
#
#   bench/render_scaling.sh [build dir] [pictures]
set -euo pipefail
build=${1:-build/release}
count=${2:-32}
render=$(realpath "$build/src/luminota-render")
cores=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/pictures"
# Bands of the sixteen standard colours, each picture shifted: low colour
# numbers and uniform tiles keep every walk a few minutes of machine time.
colours=(black navy green teal maroon purple olive silver gray blue lime aqua red fuchsia yellow white)
for i in $(seq 0 $((count - 1))); do
  args=()
  for b in 0 1 2 3 4 5 6 7; do
    c=${colours[$(((i + b * 3) % 16))]}
    args+=(-fill "$c" -draw "rectangle 0,$((b * 25)) 319,$((b * 25 + 24))")
  done
  convert -size 320x200 xc:black "${args[@]}" "$work/pictures/p$i.png"
done

one=
printf "%-8s %12s %14s %12s\n" "workers" "pictures/s" "linear ideal" "of ideal"
for jobs in 1 2 4 8 "$cores"; do
  [ "$jobs" -gt "$cores" ] && continue
  rm -rf "$work/out"
  t0=$(date +%s.%N)
  "$render" "$work/pictures" --out "$work/out" --jobs "$jobs" --fit stretch --dither none \
    --quiet >/dev/null
  t1=$(date +%s.%N)
  rate=$(echo "$count $t1 $t0" | awk '{print $1 / ($2 - $3)}')
  [ -z "$one" ] && one=$rate
  ideal=$(echo "$one $jobs" | awk '{print $1 * $2}')
  printf "%-8s %12.2f %14.2f %11.0f%%\n" "$jobs" "$rate" "$ideal" \
    "$(echo "$rate $ideal" | awk '{print 100 * $1 / $2}')"
done
