#!/usr/bin/env bash
# Start-up: a headless run in a folder with the example picture, up to the
# first question (the mode) with an empty key script, so the program stops
# there with exit 3. Reports hyperfine's mean and spread; the libraries the
# start loads are listed too.
#
#   bench/start_time.sh [path/to/luminota] [path/to/picture.bsv] [runs]
set -euo pipefail
binary=${1:-build/release/src/luminota}
picture=${2:-build/release/examples/luminota.bsv}
runs=${3:-200}
[ -x "$binary" ] || { echo "start_time: no program at $binary" >&2; exit 2; }
[ -s "$picture" ] || { echo "start_time: no picture at $picture" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "start_time: hyperfine is not installed" >&2; exit 2; }
binary=$(realpath "$binary")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$picture" "$work/"
cd "$work"

status=0
"$binary" --headless --type '' 2>/dev/null || status=$?
[ "$status" -eq 3 ] || { echo "start_time: the run exited $status, not 3 at the question" >&2; exit 1; }

echo "start_time: shared libraries a headless start loads:" \
  "$(LD_DEBUG=libs "$binary" --headless --type '' 2>&1 | grep -c 'calling init:' || true)"
hyperfine --style basic --shell=none --warmup 20 --runs "$runs" -i \
  --export-json "$work/times.json" "$binary --headless --type ''" 2>&1 | grep -E 'Time|Range'
# The median and the minimum say more than the mean on a busy machine.
python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))["results"][0]
print("  median %.2f ms, min %.2f ms" % (r["median"] * 1e3, r["min"] * 1e3))' "$work/times.json"
