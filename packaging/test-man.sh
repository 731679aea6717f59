#!/usr/bin/env bash
# Each man page renders without a warning and names every option that its
# program's --help lists, so that the two never drift apart.
#   packaging/test-man.sh MAN_DIR PROGRAM...
set -euo pipefail
man_dir=$1
shift
failures=0
for program in "$@"; do
  name=$(basename "$program")
  page="$man_dir/$name.1"
  [ -s "$page" ] || { echo "test-man: no man page $page" >&2; failures=$((failures + 1)); continue; }
  warnings=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || { echo "test-man: $name.1: $warnings" >&2; failures=$((failures + 1)); }
  # The page's text as the reader sees it, its escapes undone.
  text=$(sed -e 's/\\-/-/g' -e 's/\\&//g' -e 's/\\f[BIRP]//g' "$page")
  for option in $("$program" --help | grep -oE -- '(^|[^a-z-])--[a-z][a-z0-9-]*' | grep -oE -- '--.*' | sort -u); do
    grep -qE -- "(^|[^a-z-])$option([^a-z0-9-]|\$)" <<<"$text" ||
      { echo "test-man: $name.1 does not name $option" >&2; failures=$((failures + 1)); }
  done
  grep -q '^\.SH NAME' "$page" && grep -q '^\.SH SYNOPSIS' "$page" ||
    { echo "test-man: $name.1 lacks NAME or SYNOPSIS" >&2; failures=$((failures + 1)); }
done
[ $failures -eq 0 ] || exit 1
echo "test-man: $# pages render and name every option"
