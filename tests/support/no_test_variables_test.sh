#!/usr/bin/env bash
# The installer users run reads no variable of the tests or the benchmarks: their
# names all start with ZELVO_, and the built program names none of them. (Names a
# program reads are strings in it; the demo's own variables are read by the demo
# script, never by the program.)
#
# Usage: no_test_variables_test.sh INSTALLER
set -euo pipefail

app=${1:?usage: no_test_variables_test.sh INSTALLER}
[ -x "$app" ] || { echo "FAIL: no program at $app" >&2; exit 1; }

names=$(strings -a "$app" | grep -o 'ZELVO_[A-Z0-9_]*' | sort -u || true)
if [ -n "$names" ]; then
  echo "FAIL: $app names these variables:" >&2
  echo "$names" >&2
  exit 1
fi
echo PASS
