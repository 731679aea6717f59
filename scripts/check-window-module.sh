#!/usr/bin/env bash
# The window module resolves the machine against the program that loads it:
# it must define none of the program's own symbols, or some library's state
# (the stop signals, the ending) would exist twice.
#   scripts/check-window-module.sh path/to/luminota path/to/luminota-window.so
set -euo pipefail
program=$1
module=$2
strong() {  # the functions and data an object defines itself
  nm -D --defined-only "$1" | awk '$2 ~ /^[TDBR]$/ && $3 !~ /^(__bss_start|_edata|_end)$/ {print $3}' |
    sort -u
}
both=$(comm -12 <(strong "$program") <(strong "$module"))
if [ -n "$both" ]; then
  echo "check-window-module: $(basename "$module") defines what the program defines:" >&2
  c++filt <<<"$both" >&2
  exit 1
fi
[ -n "$(strong "$module")" ] || { echo "check-window-module: $module defines nothing" >&2; exit 1; }
echo "check-window-module: the module holds nothing of the program"
