#!/usr/bin/python3
"""How long the window takes to show a run's result once the script has ended:
the remote script notes the time as its last step and exits 0; the install
button, read over AT-SPI as the end-to-end tests read it (one round trip to the
app per look, a few milliseconds), says when the state became "succeeded".
Before the run channel this was a tick of the 0.6 s status poll:
0 to 600 ms, 300 ms on average.

Usage: bench/script_end_latency.py --app build/src/zelvo-installer [--runs 20]
Needs what the end-to-end tests need (Xvfb, xterm, xdotool, Debian's python3
with pyatspi, port 7443 free) and a build for the host localhost.
Prints each run's figure and the median, in milliseconds.
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e", "lib"))
from installer_e2e import Session  # noqa: E402
from installer_window import state_of  # noqa: E402
from waiting import wait_for  # noqa: E402


def one_run(app):
    s = Session(app)
    try:
        marker = os.path.join(s.root, "ended-at")
        s.start_display()
        # The time goes to a file of its own, renamed into place, so that it is
        # never read half written; it is the script's very last step.
        s.start_server("#!/bin/bash\n"
                       "echo 'remote installation script running'\n"
                       "date +%%s.%%N > '%s.tmp' && mv '%s.tmp' '%s'\n"
                       "exit 0\n" % (marker, marker, marker))
        window = s.launch()
        button = s.shown.button().accessible
        s.start_run(window)
        # The button stays one accessible object through its forms: one round
        # trip per look.
        while True:
            button.clearCache()
            if state_of(button.name) == "succeeded":
                break
        seen = time.time()
        wait_for("the script's time", lambda: os.path.exists(marker))
        with open(marker) as f:
            ended = float(f.read())
        s.key(window, "Return")
        s.wait_app_exit()
        return (seen - ended) * 1000
    finally:
        s.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--one", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.one:
        print(one_run(os.path.abspath(args.app)))
        return 0
    figures = []
    for i in range(args.runs):
        # A process per run: the accessibility library stays on the bus it
        # first connected to, and each run has a bus of its own.
        out = subprocess.run([sys.executable, os.path.abspath(__file__), "--one", "--app", args.app],
                             check=True, stdout=subprocess.PIPE, text=True).stdout
        figures.append(float(out.split()[-1]))
        print("run %2d: %.1f ms" % (i + 1, figures[-1]), flush=True)
        time.sleep(1.1)  # a new second: a new install ID
    print("script end to window change: median %.1f ms, min %.1f, max %.1f over %d runs" %
          (statistics.median(figures), min(figures), max(figures), len(figures)))


if __name__ == "__main__":
    sys.exit(main())
