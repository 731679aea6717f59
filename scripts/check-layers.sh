#!/usr/bin/env bash
# The layers point down only: app -> app/run -> program -> picture ->
# runtime -> host -> output -> base. The run (src/app/run), which the page
# builds too, knows nothing of the program's own app files or of a host.
# The seam (the files of src/host itself) knows no host; the hosts
# (src/host/headless, sdl, web) and the recorder know the machine only
# through the seam and what the window and the page share
# (src/host/frontend). Lists every include that breaks the rule and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bad=0
forbid() {  # forbid FOLDER PATTERN [top]: no file under FOLDER (or in it alone) includes PATTERN
  local hits
  if [ "${3:-}" = top ]; then
    hits=$(grep -nHE "^#include \"($2)" "$1"/*.h "$1"/*.cpp || true)
  else
    hits=$(grep -rnE "^#include \"($2)" "$1" --include='*.h' --include='*.cpp' || true)
  fi
  if [ -n "$hits" ]; then
    echo "check-layers: $1 must not include $2:" >&2
    echo "$hits" >&2
    bad=1
  fi
}
machine='runtime/|drive/|picture/|program/|app/'
hosts='host/(headless|sdl|web|record)/'
forbid src/base 'host/|output/|drive/|runtime/|picture/|program/|app/'
forbid src/output "host/|$machine"
forbid src/host "$machine"
forbid src/host "host/frontend/|$hosts" top
forbid src/host/frontend "$hosts"
forbid src/host/headless 'host/(frontend|sdl|web|record)/'
forbid src/host/sdl 'host/(headless|web|record)/'
forbid src/host/web 'host/(headless|sdl|record)/'
forbid src/host/record 'host/(headless|sdl|web)/'
forbid src/runtime 'picture/|program/|app/|host/frontend/|'"$hosts"
forbid src/picture 'program/|app/|host/frontend/|'"$hosts"
forbid src/drive 'picture/|program/|app/|host/frontend/|'"$hosts"'|runtime/(display|console|tone|numeric)/'
forbid src/program 'app/|host/frontend/|'"$hosts"
forbid src/app/run 'app/[a-z_]+\.h|app/(window|record)/|host/frontend/|'"$hosts"
# The hosts link the seam, and the shared front end, alone.
for lib in lum_headless lum_sdl lum_record; do
  line=$(grep -E "luminota_library\($lib " src/CMakeLists.txt)
  libs=$(sed -E "s/.*\($lib [^ ]+ //; s/\).*//" <<<"$line" | tr ' ' '\n' | grep -v '^PkgConfig::' |
    grep -vxE 'lum_host|lum_frontend' || true)
  if [ -n "$libs" ]; then
    echo "check-layers: $lib links $libs, beyond lum_host and lum_frontend" >&2
    bad=1
  fi
done
[ "$bad" -eq 0 ] && echo "check-layers: every include points down"
exit "$bad"
