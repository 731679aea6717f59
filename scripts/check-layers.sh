#!/usr/bin/env bash
# The layers point down only: program -> picture -> runtime -> host, and the
# hosts (src/host/headless, src/host/sdl) know the machine only through
# src/host. Lists every include that breaks the rule and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bad=0
forbid() {  # forbid FOLDER PATTERN: no file under FOLDER includes PATTERN
  local hits
  hits=$(grep -rnE "^#include \"($2)" "$1" --include='*.h' --include='*.cpp' || true)
  if [ -n "$hits" ]; then
    echo "check-layers: $1 must not include $2:" >&2
    echo "$hits" >&2
    bad=1
  fi
}
forbid src/base 'host/|drive/|runtime/|picture/|program/|app/'
forbid src/host 'runtime/|picture/|program/|app/'
forbid src/runtime 'picture/|program/|app/|host/sdl/|host/headless/'
forbid src/picture 'program/|app/|host/sdl/|host/headless/'
forbid src/drive 'picture/|program/|app/|host/sdl/|host/headless/|runtime/(display|console|tone|numeric)/'
forbid src/program 'app/|host/sdl/|host/headless/'
for lib in lum_headless lum_sdl; do
  line=$(grep -E "luminota_library\($lib " src/CMakeLists.txt)
  libs=$(sed -E "s/.*\($lib [^ ]+ //; s/\).*//" <<<"$line" | tr ' ' '\n' | grep -v '^PkgConfig::' || true)
  if [ "$libs" != "lum_host" ]; then
    echo "check-layers: $lib links $libs, not lum_host alone" >&2
    bad=1
  fi
done
[ "$bad" -eq 0 ] && echo "check-layers: every include points down"
exit "$bad"
