#!/usr/bin/env bash
# The package, proven installed: makes it with tools/package, installs it with
# apt-get, starts the program from its desktop entry's Exec line under Xvfb and
# checks that its window appears with the class the entry names, that the entry's
# Icon resolves to the package's files in the hicolor theme, then purges the
# package and checks that none of its files is left.
#
# Needs root (apt-get) and a machine where zelvo-installer is not installed:
# it refuses to touch an installation it did not make.
set -euo pipefail
cd "$(dirname "$0")/../.."
package=zelvo-installer
app_id=com.zelvo.Installer

fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "$(id -u)" -ne 0 ]; then fail "run as root (it installs and removes the package)"; fi
# dpkg's state of the package: empty or not-installed when dpkg keeps nothing of it.
state() { dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true; }
case "$(state)" in
  "" | not-installed) ;;
  *) fail "$package is on this machine ($(state)); remove it first (apt-get remove --purge $package)" ;;
esac

deb=$(tools/package)
work=$(mktemp -d /tmp/zelvo-package-test.XXXXXX)
xvfb_pid=
app_pid=
installed=0
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [ "$installed" = 1 ]; then apt-get remove --purge -y -q "$package" >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "$deb" >/dev/null
installed=1
dpkg -L "$package" | sort > "$work/files"

desktop=/usr/share/applications/$app_id.desktop
[ -f "$desktop" ] || fail "$desktop not installed"
entry() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
exec_line=$(entry Exec)
icon=$(entry Icon)
wm_class=$(entry StartupWMClass)

# The Icon name in the hicolor theme: every file of it is the package's own.
icon_files=$(find /usr/share/icons/hicolor -name "$icon.png" -o -name "$icon.svg" | sort)
for want in scalable/apps/$icon.svg 48x48/apps/$icon.png 128x128/apps/$icon.png \
            256x256/apps/$icon.png; do
  grep -qx "/usr/share/icons/hicolor/$want" <<<"$icon_files" || fail "Icon=$icon: no hicolor/$want"
done
while read -r f; do
  grep -qx "$f" "$work/files" || fail "$f is not the package's"
done <<<"$icon_files"

# Start the Exec line (field codes dropped) on a display of its own, as a
# launcher would, with a home of its own.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
DISPLAY=":$(cat "$work/display")"
export DISPLAY
mkdir "$work/home"
command=$(sed -E 's/ ?%[fFuUdDnNickvm]//g' <<<"$exec_line")
HOME="$work/home" XDG_RUNTIME_DIR="$work" sh -c "exec $command" >"$work/app.log" 2>&1 &
app_pid=$!

window=
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  kill -0 "$app_pid" 2>/dev/null || fail "'$exec_line' exited: $(cat "$work/app.log")"
  sleep 0.2
done
[ -n "$window" ] || fail "no window from '$exec_line' within 20 s"
info=$(xwininfo -id "$window")
grep -q "Map State: IsViewable" <<<"$info" || fail "the window is not viewable"
if ! grep -q "Width: 520" <<<"$info" || ! grep -q "Height: 520" <<<"$info"; then
  fail "the window is not 520x520"
fi
class=$(xprop -id "$window" WM_CLASS)
grep -qF ", \"$wm_class\"" <<<"$class" || fail "window $class, desktop entry StartupWMClass=$wm_class"
echo "window $window: $class, 520x520, from '$exec_line'"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=

apt-get remove --purge -y -qq "$package" >/dev/null
installed=0
case "$(state)" in
  "" | not-installed) ;;
  *) fail "after the purge dpkg still has $package ($(state))" ;;
esac
# Left: only directories that other packages own or that hold others' files.
left=()
while read -r f; do
  if [ -d "$f" ] && [ ! -L "$f" ]; then
    if dpkg -S "$f" >/dev/null 2>&1 || [ -n "$(ls -A "$f")" ]; then continue; fi
  fi
  if [ -e "$f" ] || [ -L "$f" ]; then left+=("$f"); fi
done <"$work/files"
[ ${#left[@]} -eq 0 ] || fail "left after the purge: ${left[*]}"
echo "installed, started and purged cleanly: $(basename "$deb")"
