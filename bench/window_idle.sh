#!/usr/bin/env bash
# The windowed program idle at its first question: CPU used over a few
# seconds (it must stay under 2% of one core), and how long it takes to end
# after SIGTERM. Runs under a private Xvfb with the dummy audio driver.
#
#   bench/window_idle.sh [path/to/luminota] [seconds]
set -euo pipefail
binary=${1:-build/release/src/luminota}
seconds=${2:-10}
[ -x "$binary" ] || { echo "window_idle: no program at $binary" >&2; exit 2; }
binary=$(realpath "$binary")

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill -9 "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 10 number <&3 || { echo "window_idle: Xvfb did not start" >&2; exit 2; }
export DISPLAY=":$number" SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0

cd "$work"
"$binary" --scale 1 --transcript transcript.txt 2>stderr.txt &
program_pid=$!
for _ in $(seq 100); do
  grep -q "Schermo" transcript.txt 2>/dev/null && break
  sleep 0.1
done
sleep 1  # let start-up settle

ticks_per_s=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$program_pid/stat"; }
before=$(cpu_ticks)
sleep "$seconds"
after=$(cpu_ticks)
percent=$(awk -v d=$((after - before)) -v hz="$ticks_per_s" -v s="$seconds" \
  'BEGIN { printf "%.2f", 100 * d / hz / s }')
echo "idle CPU: ${percent}% of one core over ${seconds} s"

start_ns=$(date +%s%N)
kill -TERM "$program_pid"
code=0
wait "$program_pid" || code=$?
program_pid=
end_ns=$(date +%s%N)
echo "ended after SIGTERM in $(((end_ns - start_ns) / 1000000)) ms, exit code $code"

awk -v p="$percent" 'BEGIN { exit !(p < 2.0) }' || { echo "window_idle: over 2%" >&2; exit 1; }
