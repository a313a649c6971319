#!/usr/bin/env python3
"""End-to-end tests of the installer as a command that a desktop or a script
starts: its command line, its one instance per session, the end of the
launch's busy feedback, and the status it ends with.

  none      the command line alone, without any display: --help, --version,
            a wrong option, no display, a display that does not answer;
  x11       a bare Xvfb; startup notifications are watched on its root window
            (--watcher, tests/e2e/startup_info_watcher.cc);
  wayland   a headless weston (the app on Qt's Wayland plugin).

The window is read over AT-SPI as in atspi_e2e.py, whose session this reuses
(a private session bus per test: the installer's one instance is per bus).

Usage: launch_e2e.py --app PATH [--watcher PATH] DESKTOP CASE
Exits 77 (skipped) when this machine lacks what the desktop needs.
"""

import atexit
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "lib"))
sys.path.insert(0, HERE)
from waiting import Failure, check, wait_for  # noqa: E402
import atspi_e2e  # noqa: E402
from atspi_e2e import APP_NAME, FAILED, SUCCEEDED, AtspiSession, run_to_its_end  # noqa: E402
from installer_e2e import run_in_session  # noqa: E402

SKIP = 77
# What the usage ends with, and the statuses it lists.
EXIT_STATUSES = ["  %d  " % n for n in range(7)]
STATUS_TIMEOUT = 30  # seconds for a command that should end at once


def run_command(app, args, env):
    result = subprocess.run([app, *args], env=env, capture_output=True, text=True,
                            timeout=STATUS_TIMEOUT, stdin=subprocess.DEVNULL)
    print("%s -> %d\n  stdout: %r\n  stderr: %r" % (
        " ".join(args) or "(no arguments)", result.returncode, result.stdout, result.stderr))
    return result


def scratch_dir(prefix):
    """A new private directory, removed when the test ends."""
    path = tempfile.mkdtemp(prefix=prefix)
    atexit.register(shutil.rmtree, path, True)
    return path


def bare_env(**extra):
    """No display of any kind: what a shell over ssh or a provisioning script has."""
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8",
           "HOME": scratch_dir("zelvo-launch-e2e-")}
    for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
        if name in os.environ:
            env[name] = os.environ[name]
    env.update(extra)
    return env


# --- the command line, without a display ---

def case_help(app):
    for option in ("--help", "-h"):
        r = run_command(app, [option], bare_env())
        check(r.returncode == 0, "%s ended with %d" % (option, r.returncode))
        check(r.stdout.startswith("Usage: zelvo-installer [OPTION]\n"), "usage: %r" % r.stdout)
        for expected in ["--help", "--version", *EXIT_STATUSES]:
            check(expected in r.stdout, "%r is not in the usage" % expected)
        check(r.stderr == "", "stderr: %r" % r.stderr)


def case_version(app):
    for option in ("--version", "-V"):
        r = run_command(app, [option], bare_env())
        check(r.returncode == 0, "%s ended with %d" % (option, r.returncode))
        lines = r.stdout.splitlines()
        check(len(lines) == 2, "version: %r" % r.stdout)
        check(lines[0].startswith("Zelvo Installer ") and lines[0].split()[-1][0].isdigit(),
              "version line: %r" % lines[0])
        # This build fetches from the test server's host.
        check(lines[1] == "Install script: https://localhost:7443/zelvo/install-zelvo-app-dov.sh",
              "script line: %r" % lines[1])
        check(r.stderr == "", "stderr: %r" % r.stderr)


def case_unknown_option(app):
    for args, error in ((["--frobnicate"], "unrecognized option '--frobnicate'"),
                        (["--help", "-x"], "invalid option '-x'"),
                        (["setup.sh"], "unexpected argument 'setup.sh'")):
        # With a display or without: the command line is read first, no window opens.
        r = run_command(app, args, bare_env(DISPLAY=":97"))
        check(r.returncode == 2, "%r ended with %d" % (args, r.returncode))
        check(r.stdout == "", "stdout: %r" % r.stdout)
        check(r.stderr == "zelvo-installer: %s\nTry 'zelvo-installer --help' for more "
              "information.\n" % error, "stderr: %r" % r.stderr)


def case_no_display(app):
    for extra, line in (
            ({}, "neither WAYLAND_DISPLAY nor DISPLAY is set"),
            ({"DISPLAY": "", "WAYLAND_DISPLAY": ""}, "neither WAYLAND_DISPLAY nor DISPLAY is set"),
            ({"QT_QPA_PLATFORM": "xcb", "WAYLAND_DISPLAY": "wayland-9"},
             "QT_QPA_PLATFORM is 'xcb' and DISPLAY is not set")):
        r = run_command(app, [], bare_env(**extra))
        check(r.returncode == 1, "%r: ended with %d" % (extra, r.returncode))
        check(r.stderr == "zelvo-installer: cannot open a display: %s\n" % line,
              "%r: stderr %r" % (extra, r.stderr))
        check(r.stdout == "", "stdout: %r" % r.stdout)


def case_display_not_answering(app):
    # A display that is named but has no server: one line, status 1, not Qt's abort.
    runtime = scratch_dir("zelvo-launch-e2e-runtime-")
    for extra in ({"DISPLAY": ":97", "QT_QPA_PLATFORM": "xcb"},
                  {"WAYLAND_DISPLAY": "no-such-wayland", "QT_QPA_PLATFORM": "wayland",
                   "XDG_RUNTIME_DIR": runtime}):
        r = run_command(app, [], bare_env(**extra))
        check(r.returncode == 1, "%r: ended with %d" % (extra, r.returncode))
        check(r.stderr == "zelvo-installer: cannot connect to the display\n",
              "%r: stderr %r" % (extra, r.stderr))


COMMAND_CASES = {
    "help": case_help,
    "version": case_version,
    "unknown_option": case_unknown_option,
    "no_display": case_no_display,
    "display_not_answering": case_display_not_answering,
}


# --- on a desktop ---

class Watcher:
    """The startup notifications sent on the X display, as lines."""

    def __init__(self, path, display):
        self.path = path
        self.env = {**os.environ, "DISPLAY": display}
        self.process = subprocess.Popen([path], env=self.env,
                                        stdout=subprocess.PIPE, text=True, bufsize=1)
        self.lines = []
        check(self.process.stdout.readline().strip() == "READY", "the watcher did not start")

    def read(self):
        while select.select([self.process.stdout], [], [], 0)[0]:
            line = self.process.stdout.readline()
            if not line:
                break
            self.lines.append(line.rstrip("\n"))
        return self.lines

    def wait(self, message):
        wait_for("the startup notification %r" % message, lambda: message in self.read())

    def server_time(self):
        """The X server's time now, as a launcher stamps a startup ID."""
        return int(subprocess.run([self.path, "--time"], env=self.env, capture_output=True,
                                  text=True, check=True, timeout=10).stdout)

    def stop(self):
        self.process.kill()
        self.process.wait()


class LaunchSession(AtspiSession):
    def __init__(self, app, desktop, watcher_path):
        super().__init__(app, desktop)
        self.watcher_path = watcher_path
        self.watcher = None

    def start_display(self):
        super().start_display()
        if self.desktop == "x11":
            self.watcher = Watcher(self.watcher_path, self.display)

    def launch_again(self, **env):
        """Starts the installer once more, as the desktop would, with `env` over
        the first's environment; returns the finished process."""
        first, first_log = self.app, self.app_log
        try:
            self.start_app(env_overrides=env)
            second = self.app
            try:
                second.wait(timeout=STATUS_TIMEOUT)
            except subprocess.TimeoutExpired:
                raise Failure("the second launch did not end")
            with open(self.app_log.name) as f:
                print("second launch -> %d: %r" % (second.returncode, f.read()[-1000:]))
            self.app_log.close()
        finally:
            self.app, self.app_log = first, first_log
        return second

    def frames(self):
        return [e for e in (self.driver.read(t) for t in self.driver.toplevels(APP_NAME))
                if e.role == "frame"]

    def close(self):
        if self.watcher is not None:
            self.watcher.stop()
        super().close()


def x_focus(s):
    return s.xdotool("getwindowfocus", check_rc=False).strip()


def stacked_above(s, upper, lower):
    """Whether X window `upper` is stacked above `lower` (both children of the
    root: there is no window manager to frame them)."""
    listing = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True,
                             env={**os.environ, "DISPLAY": s.display}, check=True).stdout
    # xwininfo lists the root's children from the top of the stack down.
    ids = [int(line.split()[0], 16) for line in listing.splitlines()
           if line.strip().startswith("0x")]
    check(int(upper) in ids and int(lower) in ids, "not children of the root: %r" % listing)
    return ids.index(int(upper)) < ids.index(int(lower))


def case_second_launch_brings_the_first_forward(s):
    s.start_display()
    s.start_app()
    window = s.window()
    if s.desktop == "x11":
        x_window = s.main_window()
        # Another program's window over it, with the focus.
        s.start_terminal("bystander", "sleep", "600")
        bystander = wait_for("the other window", lambda: s.windows("^bystander$"))[0]
        s.xdotool("windowmove", bystander, "0", "0")
        s.xdotool("windowsize", bystander, "1000", "800")
        s.xdotool("windowfocus", "--sync", bystander)
        s.xdotool("windowraise", bystander)
        wait_for("the installer's window to lose the focus",
                 lambda: x_focus(s) != x_window and "active" not in s.window().states)
        check(stacked_above(s, bystander, x_window), "the other window is not in front")
    # As a launcher does it: the startup ID stamped with the time of the click,
    # after the other window took the focus.
    startup_id = "zelvo-e2e-second_TIME%d" % (s.watcher.server_time() if s.watcher else 0)
    second = s.launch_again(DESKTOP_STARTUP_ID=startup_id,
                            XDG_ACTIVATION_TOKEN="zelvo-e2e-token-2")
    check(second.returncode == 0, "the second launch ended with status %d" % second.returncode)
    s.check_app_running()
    if s.desktop == "x11":
        # Its busy feedback ended by the first, on its behalf.
        s.watcher.wait("remove: ID=" + startup_id)
        wait_for("the installer's window to have the focus again", lambda: x_focus(s) == x_window)
        wait_for("the installer's window to read as active",
                 lambda: "active" in s.window().states)
        wait_for("the installer's window in front of the other",
                 lambda: stacked_above(s, x_window, bystander))
    # Still one window, one installer.
    frames = s.frames()
    check(len(frames) == 1, "frames: %r" % frames)
    s.quit_by_menu(window)


def case_first_launch_ends_its_feedback(s):
    s.start_display()
    s.start_app(env_overrides={"DESKTOP_STARTUP_ID": "zelvo-e2e-first_TIME1"})
    window = s.window()
    s.watcher.wait("remove: ID=zelvo-e2e-first_TIME1")
    s.quit_by_menu(window)


def case_exit_status_after_failed_run(s):
    window, _ = run_to_its_end(s, 7)
    s.wait_button(window, FAILED % 7)
    s.quit_by_menu(window, status=3)


def case_exit_status_after_successful_run(s):
    window, _ = run_to_its_end(s, 0)
    done = s.wait_button(window, SUCCEEDED)
    # Quit by the menu rather than the button: the status says the same.
    del done
    s.quit_by_menu(window, status=0)


DESKTOP_CASES = {
    "second_launch_brings_the_first_forward": case_second_launch_brings_the_first_forward,
    "first_launch_ends_its_feedback": case_first_launch_ends_its_feedback,
    "exit_status_after_failed_run": case_exit_status_after_failed_run,
    "exit_status_after_successful_run": case_exit_status_after_successful_run,
}


def main():
    import argparse

    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--watcher")
    parser.add_argument("--verbose", action="store_true")
    parser.add_argument("desktop", choices=("none", "x11", "wayland"))
    parser.add_argument("case")
    args = parser.parse_args()
    app = os.path.abspath(args.app)
    if args.desktop == "none":
        if args.case not in COMMAND_CASES:
            parser.error("unknown case %r" % args.case)
        try:
            COMMAND_CASES[args.case](app)
        except Failure as failure:
            print("FAIL: %s" % failure)
            return 1
        print("PASS")
        return 0
    if args.case not in DESKTOP_CASES:
        parser.error("unknown case %r" % args.case)
    if os.environ.get(atspi_e2e.PRIVATE_BUS) != "1":
        if shutil.which("dbus-run-session") is None:
            print("SKIP: dbus-run-session is not installed")
            return SKIP
        env = {**os.environ, atspi_e2e.PRIVATE_BUS: "1"}
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        return subprocess.run(["dbus-run-session", "--", sys.executable, *sys.argv],
                              env=env).returncode
    lacking = atspi_e2e.missing(args.desktop, tools=("xwininfo",))
    if lacking:
        print("SKIP: " + lacking)
        return SKIP
    session = LaunchSession(app, args.desktop, args.watcher and os.path.abspath(args.watcher))
    return run_in_session(session, DESKTOP_CASES[args.case], args.verbose)


if __name__ == "__main__":
    sys.exit(main())
