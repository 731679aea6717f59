#!/usr/bin/env bash
# Builds and runs the whole test suite, warnings as errors: the release build
# and its tests, clang-tidy, the same under AddressSanitizer and
# UndefinedBehaviorSanitizer, the .deb checked from a scratch root, the page
# in headless Chromium, the threaded parts (the window, its timer thread and
# audio) under ThreadSanitizer, and the fuzzers. Fails on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
for preset in ci ci-asan; do
  echo "== $preset =="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
echo "== tidy =="
scripts/tidy.sh build/ci "$jobs"
echo "== package =="
(cd build/ci && cpack -G DEB >/dev/null)
packaging/test-deb.sh build/ci/luminota_*.deb
echo "== web (the page in headless Chromium, against the headless program) =="
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
node tests/web/run.mjs --site build/web/site --luminota build/ci/src/luminota \
  --image build/ci/tools/luminota-image
echo "== tsan (threaded tests) =="
cmake --preset ci-tsan >/dev/null
cmake --build --preset ci-tsan -j "$jobs"
# The comparison of a windowed run's tone log with a headless one, and a
# quick walk's check that the sound never ran dry, need the program to read
# a tile within a tick of real time, which the sanitizer's slowdown forbids
# (four at a time); they run in the two builds above.
ctest --preset ci-tsan -j 4 -R "Window|Timer|ToneService|Speaker|ScriptedKeyboard|Frame|SampleTap|TapRecording|TickLock" \
  -E "WindowSound.ThePlayedSamplesAreTheHeadlessWav|WindowSound.AWholeWalkOfAQuickPicturePlaysWithoutRunningDry"
scripts/fuzz.sh 60  # the loader and the block paste under libFuzzer, ASan and UBSan
