#!/bin/bash
# The demo's installation script, served by tools/demo from a local HTTPS server.
# It is harmless: it only writes inside $HOME, which tools/demo points at a demo
# home under the build directory, and refuses to run anywhere else.
#
# It creates the six paths the uninstaller removes: a stand-in command-line tool
# that answers "daemon stop", two more tools, a library folder, the daemon's
# LaunchAgent file and the data folder.
#
# Settings (environment):
#   ZELVO_DEMO_HOME          must equal $HOME, or nothing is done (tools/demo sets both)
#   ZELVO_DEMO_EXIT=<code>   fail with that exit code (1-255), to show the failure road
#   ZELVO_DEMO_STEP_SECONDS  the pause after each step (default 1: about five seconds in all)
#   ZELVO_DEMO_HOLD_UNTIL    a path: before finishing, wait (at most two minutes) until it
#                            exists, so that a screenshot can catch the run under way
set -eu

case "${ZELVO_DEMO_HOME:-}" in
  "") echo "This demo script only runs from tools/demo." >&2; exit 64 ;;
esac
if [ "$HOME" != "$ZELVO_DEMO_HOME" ]; then
  echo "HOME is not the demo home; refusing to touch it." >&2
  exit 64
fi

code="${ZELVO_DEMO_EXIT:-0}"
case "$code" in
  "" | *[!0-9]*) echo "ZELVO_DEMO_EXIT must be a number from 0 to 255, not '$code'." >&2; exit 64 ;;
esac
if [ "${#code}" -gt 3 ] || [ "$code" -gt 255 ]; then
  echo "ZELVO_DEMO_EXIT must be a number from 0 to 255, not '$code'." >&2
  exit 64
fi
code=$((10#$code))

step() {
  printf '\033[1;32m==>\033[0m %s\n' "$1"
  sleep "${ZELVO_DEMO_STEP_SECONDS:-1}"
}

echo "Zelvo demo installer (nothing outside $HOME is touched)"
step "Checking the system"
step "Downloading Zelvo Mac App"

mkdir -p "$HOME/.local/bin" "$HOME/.local/lib/zelvo" "$HOME/Library/LaunchAgents" "$HOME/.zelvo"
cat > "$HOME/.local/bin/zelvo" <<'TOOL'
#!/bin/sh
# Demo stand-in for the command-line tool: answers "daemon stop".
if [ "$1" = daemon ] && [ "$2" = stop ]; then
  echo "zelvo daemon stopped"
  exit 0
fi
echo "zelvo (demo)"
TOOL
chmod 755 "$HOME/.local/bin/zelvo"
printf '#!/bin/sh\necho plimo demo\n' > "$HOME/.local/bin/plimo"
printf '#!/bin/sh\necho trubex demo\n' > "$HOME/.local/bin/trubex"
chmod 755 "$HOME/.local/bin/plimo" "$HOME/.local/bin/trubex"
echo "demo library" > "$HOME/.local/lib/zelvo/README"
step "Installing Zelvo CLI"

cat > "$HOME/Library/LaunchAgents/com.zelvo-cli.daemon.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>Label</key><string>com.zelvo-cli.daemon</string></dict></plist>
PLIST
echo "account: demo" > "$HOME/.zelvo/config"
step "Registering the daemon"

if [ -n "${ZELVO_DEMO_HOLD_UNTIL:-}" ]; then
  for _ in $(seq 1200); do
    if [ -e "$ZELVO_DEMO_HOLD_UNTIL" ]; then break; fi
    sleep 0.1
  done
fi

if [ "$code" != 0 ]; then
  echo "Demo failure requested (ZELVO_DEMO_EXIT=$code)"
  exit "$code"
fi
echo "Zelvo Mac App and Zelvo CLI are installed (demo)."
