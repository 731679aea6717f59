#!/usr/bin/env bash
# clang-tidy (the checks of .clang-tidy) over every source file of the tree
# that a configured build folder compiles, from its compile_commands.json.
# Lists the findings and fails on any.
#   scripts/tidy.sh [BUILD_FOLDER] [JOBS]    (default build/release, nproc)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
jobs=${2:-$(nproc)}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy: no $build/compile_commands.json: configure that build first" >&2
  exit 2
fi
runner=$(command -v run-clang-tidy-14 || command -v run-clang-tidy || true)
if [ -z "$runner" ]; then
  echo "tidy: run-clang-tidy not found (scripts/install-deps.sh installs it)" >&2
  exit 2
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Our own folders only: not the generated sources under the build folder.
files="^$(pwd)/(src|tools|tests|bench|examples|fuzz)/"
status=0
# The compile commands are the compiler's: clang does not know all its options
# (-Wno-restrict), which under -Werror would stop every file.
"$runner" -p "$build" -quiet -j "$jobs" -extra-arg=-Wno-unknown-warning-option "$files" \
  >"$log" 2>&1 || status=$?
findings=$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' |
  sed "s|^$(pwd)/||" | sort -u || true)
if [ "$status" -ne 0 ] || [ -n "$findings" ]; then
  if [ -n "$findings" ]; then
    echo "$findings" >&2
    echo "tidy: $(wc -l <<<"$findings") findings" >&2
  else
    cat "$log" >&2
    echo "tidy: clang-tidy failed" >&2
  fi
  exit 1
fi
echo "tidy: no findings"
