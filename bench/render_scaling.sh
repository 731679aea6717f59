#!/usr/bin/env bash
# luminota-render over generated pictures with 1, 2, 4, 8 and every core,
# beside the same pictures as single renders run side by side (xargs -P):
# wall time, CPU time (user + system, children included), the batch's CPU
# over the single runs', and its speed-up over one worker as a share of the
# number of workers.
#
#   bench/render_scaling.sh [build dir] [pictures] [work folder, e.g. /dev/shm]
set -euo pipefail
build=${1:-build/release}
count=${2:-32}
render=$(realpath "$build/src/luminota-render")
cores=$(nproc)
work=$(mktemp -d -p "${3:-${TMPDIR:-/tmp}}")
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
opts=(--fit stretch --dither none --quiet)

# "wall cpu" of a command, children included.
measure() {
  /usr/bin/time -f "%e %U %S" -o "$work/time" "$@" >/dev/null 2>&1
  awk '{print $1, $2 + $3}' "$work/time"
}

one=
printf "%-8s %9s %9s %10s %10s %9s %11s\n" "workers" "batch s" "singles s" "batch cpu" \
  "singles cpu" "cpu ratio" "speed-up/n"
for jobs in 1 2 4 8 "$cores"; do
  [ "$jobs" -gt "$cores" ] && continue
  rm -rf "$work/out" "$work/single"
  read -r wall cpu < <(measure "$render" "$work/pictures" --out "$work/out" --jobs "$jobs" "${opts[@]}")
  mkdir "$work/single"
  read -r swall scpu < <(measure sh -c "ls '$work/pictures'/*.png | xargs -P $jobs -I{} \
    sh -c 'exec \"$render\" \"\$1\" --out \"$work/single/\$(basename \"\$1\")\" --jobs 1 \
    --fit stretch --dither none --quiet' _ {}")
  [ -z "$one" ] && one=$wall
  printf "%-8s %9.2f %9.2f %10.2f %10.2f %9.2f %10.0f%%\n" "$jobs" "$wall" "$swall" "$cpu" "$scpu" \
    "$(echo "$cpu $scpu" | awk '{print $1 / $2}')" \
    "$(echo "$one $wall $jobs" | awk '{print 100 * $1 / $2 / $3}')"
done
