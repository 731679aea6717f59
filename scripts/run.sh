#!/usr/bin/env bash
# Builds the program and runs it. Extra arguments go to luminota.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build/release/src/luminota "$@"
