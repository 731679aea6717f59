#!/usr/bin/env bash
# Builds the page (CMake preset web, Debian's Emscripten) and serves it on
# localhost with the headers its threads need: http://localhost:8080/
# (another port: scripts/serve-web.sh 9000).
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=/usr/share/nodejs  # Emscripten's optimizer finds acorn there
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)"
exec node web/serve.mjs build/web/site "${1:-8080}"
