#!/usr/bin/env bash
# End to end: tools/demo --screenshot with an installer that is already built
# (it must be built for the host "localhost"). The demo runs the whole road on
# its own Xvfb against its HTTPS server on 127.0.0.1:7443 and checks the demo
# home itself; this test checks that a picture of every state was made.
#
# Usage: demo_screenshots_test.sh INSTALLER
set -euo pipefail

app=${1:?usage: demo_screenshots_test.sh INSTALLER}
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/zelvo-demo-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Short pauses in the demo script keep the run brief; the demo waits on what it
# sees, never on the clock.
ZELVO_DEMO_STEP_SECONDS=0.2 "$source_dir/tools/demo" --app "$app" \
  --build-dir "$work/demo" --screenshot "$work/pictures"

status=0
for state in idle installing succeeded failed uninstall-confirm uninstall-result; do
  picture="$work/pictures/$state.png"
  if ! [ -s "$picture" ]; then
    echo "FAIL: no picture of the state $state" >&2
    status=1
    continue
  fi
  if [ "$(head -c 8 "$picture" | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
    echo "FAIL: the picture of $state is not a PNG" >&2
    status=1
    continue
  fi
  # A blank screen has one colour; the window's gradients have many.
  colours=$(identify -format '%k' "$picture")
  if [ "$colours" -lt 100 ]; then
    echo "FAIL: the picture of $state shows next to nothing ($colours colours)" >&2
    status=1
  fi
done
[ "$status" != 0 ] || echo PASS
exit "$status"
