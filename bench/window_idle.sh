#!/usr/bin/env bash
# The windowed program idle at its first question, once with SDL's dummy
# audio driver and once with no sound device: how often its threads wake
# (each thread's share shown) and the CPU they use over a few seconds,
# beside the figures before the machine slept through a key wait, and how
# long it takes to end after SIGTERM. Runs under a private Xvfb. Fails when
# either case wakes 30 times a second or more, or uses 0.3% of a core.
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
export DISPLAY=":$number" ASAN_OPTIONS=detect_leaks=0

# Per thread: name, wake-ups (context switches) and CPU nanoseconds.
threads() {
  for task in /proc/"$program_pid"/task/*; do
    [ -r "$task/status" ] || continue
    awk -v id="${task##*/}" -v comm="$(cat "$task/comm")" -v ns="$(cut -d' ' -f1 "$task/schedstat")" \
      '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print id, comm, n, ns }' "$task/status"
  done
}

failed=0
# measure NAME AUDIO_DRIVER REFERENCE_WAKES REFERENCE_CPU
measure() {
  local name=$1 driver=$2 ref_wakes=$3 ref_cpu=$4 run="$work/$2"
  mkdir -p "$run"
  (cd "$run" && SDL_AUDIODRIVER=$driver exec "$binary" --scale 1 --transcript transcript.txt \
    2>stderr.txt) &
  program_pid=$!
  # Ready once it asks its first question (the transcript is written as it
  # goes); a minute at most, against a hang.
  for _ in $(seq 600); do
    grep -q "Schermo" "$run/transcript.txt" 2>/dev/null && break
    sleep 0.1
  done
  grep -q "Schermo" "$run/transcript.txt" || { echo "window_idle: no first question" >&2; exit 2; }
  sleep 2 # the last sound played out, the device stopped (a second into the wait)
  threads >"$run/before"
  sleep "$seconds"
  threads >"$run/after"
  echo "$name:"
  awk -v s="$seconds" '
    NR == FNR { wakes[$1] = $3; cpu[$1] = $4; next }
    { printf "  thread %-16s %7.1f wake-ups/s %6.2f%% CPU\n", $2, ($3 - wakes[$1]) / s,
        100 * ($4 - cpu[$1]) / s / 1e9 }
  ' "$run/before" "$run/after"
  read -r wakes percent < <(awk -v s="$seconds" '
    NR == FNR { wakes[$1] = $3; cpu[$1] = $4; next }
    { w += $3 - wakes[$1]; c += $4 - cpu[$1] }
    END { printf "%.1f %.3f\n", w / s, 100 * c / s / 1e9 }' "$run/before" "$run/after")
  printf "  idle: %s wake-ups/s (before: %s), %s%% of one core (before: %s) over %d s\n" \
    "$wakes" "$ref_wakes" "$percent" "$ref_cpu" "$seconds"
  local start_ns end_ns code=0
  start_ns=$(date +%s%N)
  kill -TERM "$program_pid"
  wait "$program_pid" || code=$?
  program_pid=
  end_ns=$(date +%s%N)
  echo "  ended after SIGTERM in $(((end_ns - start_ns) / 1000000)) ms, exit code $code"
  awk -v p="$percent" 'BEGIN { exit !(p < 0.3) }' || { echo "window_idle: $name over 0.3%" >&2; failed=1; }
  awk -v w="$wakes" 'BEGIN { exit !(w < 30) }' || {
    echo "window_idle: $name at 30 wake-ups a second or more" >&2
    failed=1
  }
}

measure "with a sound device (SDL's dummy driver)" dummy 120 "0.35-0.65"
# A driver SDL does not have: no device opens, and the program runs silent.
measure "without a sound device" none 67 "-"
exit "$failed"
