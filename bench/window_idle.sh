#!/usr/bin/env bash
# The windowed program idle at its first question: CPU used over a few
# seconds (under 0.5% of one core), how often its threads wake (under 150
# times a second in all, each thread's share shown), and how long it takes
# to end after SIGTERM. Runs under a private Xvfb with the dummy audio driver.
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

# Per thread: name, wake-ups (context switches) and CPU nanoseconds.
threads() {
  for task in /proc/"$program_pid"/task/*; do
    [ -r "$task/status" ] || continue
    awk -v id="${task##*/}" -v comm="$(cat "$task/comm")" -v ns="$(cut -d' ' -f1 "$task/schedstat")" \
      '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print id, comm, n, ns }' "$task/status"
  done
}
threads >"$work/before"
sleep "$seconds"
threads >"$work/after"
report=$(awk -v s="$seconds" '
  NR == FNR { wakes[$1] = $3; cpu[$1] = $4; next }
  { w = $3 - wakes[$1]; c = $4 - cpu[$1]; total_w += w; total_c += c
    printf "  thread %-16s %7.1f wake-ups/s %6.2f%% CPU\n", $2, w / s, 100 * c / s / 1e9 }
  END { printf "idle: %.1f wake-ups/s, %.2f%% of one core over %d s\n", total_w / s, 100 * total_c / s / 1e9, s
        printf "%.1f %.3f\n", total_w / s, 100 * total_c / s / 1e9 > "/dev/stderr" }
' "$work/before" "$work/after" 2>"$work/totals")
echo "$report"
read -r wakes percent <"$work/totals"

start_ns=$(date +%s%N)
kill -TERM "$program_pid"
code=0
wait "$program_pid" || code=$?
program_pid=
end_ns=$(date +%s%N)
echo "ended after SIGTERM in $(((end_ns - start_ns) / 1000000)) ms, exit code $code"

awk -v p="$percent" 'BEGIN { exit !(p < 0.5) }' || { echo "window_idle: over 0.5%" >&2; exit 1; }
awk -v w="$wakes" 'BEGIN { exit !(w < 150) }' || {
  echo "window_idle: over 150 wake-ups a second" >&2
  exit 1
}
