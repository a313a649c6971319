#!/usr/bin/env bash
# Measures the installer side by side with its references (a bare Qt 520 x 520
# window, the same drawing one line of text, and the installer's idle window
# written with Qt Widgets: bench/widgets_twin.cc) and judges the figures against
# these budgets:
#   start to first frame   at most 1.1 x the bare window drawing one line of text
#                          and at most 0.8 x the Qt Widgets twin (Xvfb and
#                          offscreen)
#   peak RSS               at most the bare window's + 15 MiB
#   CPU while idle         nothing beyond the bare window's (no timer, no repaint)
#   CPU, spinner turning   under 3 % of one core (a run against a local HTTPS
#                          server whose remote script sleeps)
#   one full frame         under 4 ms offscreen (Google Benchmark, with the layout
#                          and status-tick figures beside it)
#
#   bench/compare.sh [--pairs N] [--idle-seconds S] [--spinner-runs N] [--markdown FILE]
#                    [--no-session-bus]   (by default the programs share a session bus,
#                                          as on a desktop)
#                    [--start-up-only]
#
# Builds in build-bench/ (Release, with nothing but the benchmark-only
# first-frame marker added; the spinner's run is watched from outside, by its
# files in /tmp and its terminal's window).
# Runs in network and mount namespaces of its own when it can (root), so that
# the local server's port and the runs' files in /tmp cannot meet another
# test's. Prints a table with medians, ratios and PASS/FAIL; exit status 0 when
# every budget holds. Takes about half an hour with the defaults (10 rounds,
# 10 s idle); --start-up-only measures start to first frame and peak RSS alone,
# in a few minutes.
set -euo pipefail
caller_dir=$(pwd)
cd "$(dirname "$0")/.."
source_dir=$(pwd)

if [ "${ZELVO_BENCH_IN_NAMESPACE:-0}" != 1 ]; then
  tools/setup
  build=build-bench
  mkdir -p "$build"
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZELVO_BENCHMARK_HOOKS=ON \
    -DZELVO_BUILD_TESTS=OFF -DZELVO_INSTALL_SCRIPT_HOST=localhost > "$build/configure.log" ||
    { cat "$build/configure.log"; exit 1; }
  cmake --build "$build" -j "$(nproc)" --target zelvo-installer bare-window widgets-twin \
    zelvo_bench
  if [ "$(id -u)" = 0 ] && unshare --net --mount true 2> /dev/null; then
    # Inside, /tmp is the benchmark's own: the Markdown table is written to the
    # build directory there and copied to where it was asked for here.
    args=() markdown=""
    while [ $# -gt 0 ]; do
      if [ "$1" = --markdown ] && [ $# -gt 1 ]; then
        markdown=$2
        args+=(--markdown "$source_dir/$build/compare.md")
        shift 2
      else
        args+=("$1")
        shift
      fi
    done
    rm -f "$build/compare.md"
    status=0
    unshare --net --mount env ZELVO_BENCH_IN_NAMESPACE=1 "$source_dir/bench/compare.sh" \
      ${args[@]+"${args[@]}"} || status=$?
    if [ -n "$markdown" ] && [ -f "$build/compare.md" ]; then
      case "$markdown" in /*) ;; *) markdown="$caller_dir/$markdown" ;; esac
      cp "$build/compare.md" "$markdown"
    fi
    exit "$status"
  fi
  echo "note: no namespaces; the local server shares port 7443 and /tmp with the machine" >&2
fi
if [ "${ZELVO_BENCH_IN_NAMESPACE:-0}" = 1 ]; then
  ip link set lo up
  # A /tmp of its own: the runs' files cannot meet those of tests running at the
  # same time (which may plant files at the coming seconds' install paths).
  mount -t tmpfs -o mode=1777,size=256m zelvo-bench-tmp /tmp
fi

build="$source_dir/build-bench"
exec python3 "$source_dir/bench/compare.py" --source "$source_dir" \
  --installer "$build/src/zelvo-installer" --bare "$build/bench/bare-window" \
  --twin "$build/bench/widgets-twin" \
  --bench "$build/bench/zelvo_bench" "$@"
