#!/usr/bin/env python3
"""End-to-end tests of the platform layer on a private Xvfb display (no window
manager): the terminal stand-in (a .command file opens in xterm, named through
$TERMINAL, which takes the title the script sets and stays open; the
window-closing script closes exactly the windows whose name contains the text)
and the application's window (closing it ends the application with status 0).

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
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "lib"))
from waiting import TIMEOUT, Failure, check, wait_for  # noqa: E402
import xvfb  # noqa: E402

# Only to end a hung test, never to measure anything.
WINDOW_TITLE = "Zelvo Installer"


def process_gone(pid):
    """True once `pid` has ended (a zombie that nobody reaps counts as ended)."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] in ("Z", "X")
    except FileNotFoundError:
        return True


def live_children_of(pid):
    """The children of `pid` that still run. A child that ended before xterm was
    ready to hear of it can stay a zombie of a held xterm: it has ended too."""
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return [int(c) for c in f.read().split() if not process_gone(int(c))]
    except FileNotFoundError:
        return []


class Session:
    def __init__(self, probe):
        self.probe = probe
        self.root = tempfile.mkdtemp(prefix="zelvo-platform-e2e-")
        self.server = xvfb.start(log=open(os.path.join(self.root, "xvfb.log"), "w"))
        env = self.server.env()
        # These cases need xterm (its title handling, its WM_CLASS) whatever the
        # machine's default terminal is.
        env["TERMINAL"] = "xterm"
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

    def xterm(self, title):
        child = subprocess.Popen(["xterm", "-T", title, "-e", "sleep", "600"], env=self.env,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        self.children.append(child)
        # Named first, ready for WM_DELETE_WINDOW a moment later: wait for both.
        window = wait_for("the window " + title, lambda: self.windows_named(title))[0]
        wait_for("the window %s to take WM_DELETE_WINDOW" % title,
                 lambda: "WM_DELETE_WINDOW" in self.xprop(window, "WM_PROTOCOLS"))
        return child


def terminal_opens_and_closes(s):
    run_id = "zelvo-install-%d%d" % (os.getpid(), time.time_ns() % 1000000)
    marker = os.path.join(s.root, "script-ran")
    script = os.path.join(s.root, run_id + ".command")
    with open(script, "w") as f:
        f.write("#!/bin/bash\n"
                "printf '\\033]0;%s\\007'\n"
                "echo \"✓ Install complete.\"\n"
                "echo ran > '%s'\n"
                "exit 0" % (run_id, marker))
    os.chmod(script, 0o755)

    status, _ = s.run_probe("open", script)
    check(status == 0, "OpenFile answered false")
    # Until the script runs, xterm names the window after the script's file,
    # which holds the run ID too: wait for the exact title.
    title = "^%s$" % run_id
    window = wait_for("the terminal titled by the script", lambda: s.windows_named(title))[0]
    wait_for("the terminal to take WM_DELETE_WINDOW",
             lambda: "WM_DELETE_WINDOW" in s.xprop(window, "WM_PROTOCOLS"))
    wait_for("the script to run", lambda: os.path.exists(marker))
    check("XTerm" in s.xprop(window, "WM_CLASS"), "the terminal is not xterm")
    names = s.xprop(window, "WM_NAME", "_NET_WM_NAME")
    check(names.count('"%s"' % run_id) == 2, "window names: " + names)
    terminal = int(s.xdotool("getwindowpid", window))
    # The script has ended; the window stays, under the title it set.
    wait_for("the script to end", lambda: not live_children_of(terminal))
    check(not process_gone(terminal), "the terminal closed when the script ended")
    check(s.windows_named(title) == [window], "the held window lost its title")

    bystander_title = "bystander-%d" % os.getpid()
    bystander = s.xterm(bystander_title)
    second = s.xterm("copy of " + run_id + " - second")

    status, asked = s.run_probe("close-windows", run_id)
    check(status == 0 and asked == "2", "windows asked to close: %r" % asked)
    wait_for("the run's terminal to exit", lambda: process_gone(terminal))
    second.wait(timeout=TIMEOUT)
    check(not s.windows_named(run_id), "a matching window is still there")
    check(bystander.poll() is None, "the bystander terminal was closed")
    check(s.windows_named(bystander_title), "the bystander's window is gone")

    status, asked = s.run_probe("close-windows", run_id)
    check(status == 0 and asked == "0", "a second close found windows: %r" % asked)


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
    "terminal_opens_and_closes": terminal_opens_and_closes,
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
