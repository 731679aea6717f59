#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) and runs each
# for a bounded time over the seeds in fuzz/corpus/. Fails on a crash.
# The picture reader runs at most 30 s over fuzz/corpus_images/.
#   scripts/fuzz.sh [seconds]      (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-build/fuzz}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLUMINOTA_FUZZ=ON -DLUMINOTA_WINDOW=OFF -DLUMINOTA_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_memory_image fuzz_picture_reader fuzz_key_script
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r fuzz/corpus/. "$work/"
"$build/fuzz/fuzz_memory_image" -max_total_time="$seconds" -max_len=70000 -timeout=30 \
  -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$build/" "$work"
images=$(mktemp -d -p "$work")
cp -r fuzz/corpus_images/. "$images/"
"$build/fuzz/fuzz_picture_reader" -max_total_time="$(( seconds < 30 ? seconds : 30 ))" -max_len=16384 \
  -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/" "$images"
# The key-script parser: half a minute at most, over its own seeds.
mkdir "$work/keys"
cp -r fuzz/key_script_corpus/. "$work/keys/"
"$build/fuzz/fuzz_key_script" -max_total_time="$((seconds < 30 ? seconds : 30))" -max_len=4096 \
  -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/" "$work/keys"
