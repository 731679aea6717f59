#!/usr/bin/env bash
# Builds and runs the whole test suite: the release build, then the
# AddressSanitizer+UndefinedBehaviorSanitizer build. Fails on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
for preset in release asan; do
  echo "== $preset =="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
scripts/fuzz.sh 60  # the loader and the block paste under libFuzzer, ASan and UBSan
