#!/usr/bin/env python3
"""End-to-end tests of the platform layer on a private Xvfb display (no window
manager): the application's window (closing it ends the application with
status 0). The run's terminal is tested through the installer itself
(installer_e2e.py).

Usage: platform_e2e.py --probe PATH CASE    (CASE: see CASES at the end)

Every wait polls with a generous deadline; nothing relies on a fixed sleep.
"""

import argparse
import os
import select
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "lib"))
from waiting import TIMEOUT, Failure, check, wait_for  # noqa: E402
import xvfb  # noqa: E402

# Only to end a hung test, never to measure anything.
WINDOW_TITLE = "Zelvo Installer"


class Session:
    def __init__(self, probe):
        self.probe = probe
        self.root = tempfile.mkdtemp(prefix="zelvo-platform-e2e-")
        self.server = xvfb.start(log=open(os.path.join(self.root, "xvfb.log"), "w"))
        env = self.server.env()
        env["QT_QPA_PLATFORM"] = "xcb"
        env["XDG_RUNTIME_DIR"] = self.root
        # Qt keeps process-lifetime caches that a sanitizer build would report.
        env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
        self.env = env
        self.children = []

    def close(self):
        for child in self.children:
            if child.poll() is None:
                child.kill()
                child.wait()
        self.server.stop()  # the detached terminals end with their display
        shutil.rmtree(self.root, ignore_errors=True)

    def run_probe(self, *args):
        result = subprocess.run([self.probe, *args], env=self.env, capture_output=True,
                                text=True, timeout=TIMEOUT)
        return result.returncode, result.stdout.strip()

    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                                timeout=TIMEOUT)
        return result.stdout.strip() if result.returncode == 0 else ""

    def windows_named(self, name):
        return self.xdotool("search", "--name", name).split()

    def xprop(self, window, *properties):
        return subprocess.run(["xprop", "-id", window, *properties], env=self.env,
                              capture_output=True, text=True, timeout=TIMEOUT).stdout

    def describe(self):
        """What is on the display and which terminals run, for a failure message."""
        names = [self.xdotool("getwindowname", w) for w in self.windows_named(".")]
        ps = subprocess.run(["ps", "-eo", "pid,ppid,stat,etime,args"], capture_output=True,
                            text=True).stdout
        terminals = [line.strip()[:160] for line in ps.splitlines()
                     if "xterm" in line or "zelvo-install" in line]
        return "windows %r; terminal processes %r" % (names, terminals)


def start_window(s):
    app = subprocess.Popen([s.probe, "window"], env=s.env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    s.children.append(app)
    ready, _, _ = select.select([app.stdout], [], [], TIMEOUT)
    check(ready and app.stdout.readline().strip() == "ready", "the window did not come up")
    window = wait_for("the application's window",
                      lambda: s.xdotool("search", "--name", "^%s$" % WINDOW_TITLE).split())[0]
    geometry = s.xdotool("getwindowgeometry", window)
    check("Geometry: 520x520" in geometry, "window geometry: " + geometry)
    names = s.xprop(window, "WM_NAME", "_NET_WM_NAME")
    check(names.count('"%s"' % WINDOW_TITLE) == 2, "window names: " + names)
    return app, window


def expect_clean_end(app):
    try:
        out, err = app.communicate(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure("the application did not end with its last window")
    check("last window closed" in out, "the delegate was not asked: " + out)
    check(app.returncode == 0, "exit status %d: %s" % (app.returncode, err[-400:]))


def window_close_control_ends_app(s):
    app, window = start_window(s)
    # The close control sits at the left of the 28-point strip.
    s.xdotool("mousemove", "--window", window, "14", "14", "click", "1")
    expect_clean_end(app)


def window_closed_by_window_system_ends_app(s):
    app, _ = start_window(s)
    status, asked = s.run_probe("close-windows", WINDOW_TITLE)
    check(status == 0 and asked == "1", "windows asked to close: %r" % asked)
    expect_clean_end(app)


CASES = {
    "window_close_control_ends_app": window_close_control_ends_app,
    "window_closed_by_window_system_ends_app": window_closed_by_window_system_ends_app,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    session = Session(os.path.abspath(args.probe))
    try:
        CASES[args.case](session)
    except Failure as failure:
        print("FAIL %s: %s" % (args.case, failure))
        print("  on the display: " + session.describe())
        return 1
    finally:
        session.close()
    print("PASS %s" % args.case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
