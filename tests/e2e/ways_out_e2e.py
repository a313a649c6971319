#!/usr/bin/env python3
"""End-to-end tests of an install run's safety on every way out of the
installer, in the world of installer_e2e.py (its Session: Xvfb, xterm, the
window read over AT-SPI, a local HTTPS server on 127.0.0.1:7443):

- quit right after Install: the run's terminal never hangs waiting for the
  installer;
- quit, SIGTERM, SIGHUP and the X server's death, during a run and after it:
  nothing of the run stays but its terminal window (and its script while that
  runs);
- the verdict: the shell's own exit status, which the terminal reports, wins
  over what the status file holds, and decides where it holds nothing;
- a terminal that runs its command twice runs the install once;
- a runtime directory where the run channel cannot be made.

Every case ends with the harness's check that nothing named zelvo-* is left in
/tmp or the runtime directory (installer_e2e.Session.close).

Usage: ways_out_e2e.py --app PATH CASE    (CASE: see CASES)
"""

import os
import shutil
import signal
import stat
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "lib"))
from installer_e2e import (SKIP, Session, driver_arguments, remote_script,  # noqa: E402
                           run_in_session)
import app_copy  # noqa: E402
import throwaway_user  # noqa: E402
from waiting import check, wait_for  # noqa: E402


def channels(s):
    """The run channels in the runtime directory and /tmp."""
    found = []
    for directory in (s.runtime, "/tmp"):
        try:
            found += [os.path.join(directory, n) for n in os.listdir(directory)
                      if n.startswith("zelvo-run-")]
        except OSError:
            pass
    return found


def run_files(install_id):
    return [p for p in ("/tmp/%s.status" % install_id, "/tmp/%s.command" % install_id)
            if os.path.lexists(p)]


def status_file(install_id):
    return "/tmp/%s.status" % install_id


def wrapper_waits_for_the_user():
    """Whether a run's wrapper has done all it does once its installer is gone
    and now only keeps the window open: its `sleep 3600` is running."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                if f.read().split(b"\0")[:2] != [b"sleep", b"3600"]:
                    continue
            with open("/proc/%s/stat" % pid) as f:
                parent = f.read().rsplit(")", 1)[1].split()[1]
            with open("/proc/%s/cmdline" % parent, "rb") as f:
                if f.read().split(b"\0")[1].endswith(b"/wrapper"):
                    return True
        except (OSError, IndexError):
            continue
    return False


# --- quit right after Install ---

def case_quit_right_after_install(s):
    marker = os.path.join(s.root, "remote-ran")
    s.start_display()
    s.start_server(remote_script(marker, 0))
    window = s.launch()
    s.shown.wait_state("idle")
    s.runs_in_tmp = True
    # One batch of keys: the app is gone before its terminal is up.
    s.key(window, "Return", "ctrl+q")
    # Quit while the run was under way.
    check(s.wait_app_exit() == 6, "quit ended with status %d" % s.app.returncode)
    # Its files and channel went with it, at once.
    check(not s.leftovers(), "left at the quit: %r" % sorted(s.leftovers()))
    # The terminal ends its wrapper at once: its window closes. (Had the
    # terminal started the run before the quit, the run goes on in its window
    # instead, which stays for the user to read.)
    outcome = wait_for("the run's terminal to close, or its run to go on",
                       lambda: ("closed" if not s.terminal_windows() else None) or
                       ("ran" if os.path.exists(marker) else None), timeout=20)
    print("quit right after Install: the terminal %s" % outcome)
    if outcome == "closed":
        check(not os.path.exists(marker), "the remote script ran")


# --- the ways out during a run and after it ---

def start_held_run(s, exit_code=0):
    """A run whose remote script waits for the test; returns (window, install
    ID, gate)."""
    window, install_id, gate = s.start_held_run(exit_code)
    check(channels(s), "no run channel while the run goes on")
    check(os.path.exists(status_file(install_id)), "no status file while the run goes on")
    return window, install_id, gate


def ended_by(s, signo):
    code = s.wait_app_exit()
    check(code == -signo, "the app ended with status %d, not by signal %d" % (code, signo))


def after_the_app(s, install_id, gate):
    """The app is gone mid-run: its channel and status file went with it; the
    script goes on in its window, and what it leaves on its end goes too."""
    check(not channels(s), "run channels left: %r" % channels(s))
    check(not os.path.lexists(status_file(install_id)), "the status file stayed")
    check(install_id in s.terminal_windows().values(), "the run's window closed")
    with open(gate, "w"):
        pass
    wait_for("the wrapper to be done with the run", wrapper_waits_for_the_user)
    check(not run_files(install_id), "left behind: %r" % run_files(install_id))
    check(not s.leftovers(), "left behind: %r" % sorted(s.leftovers()))
    check(install_id in s.terminal_windows().values(), "the run's window closed")


def signal_mid_run(signo):
    def case(s):
        _, install_id, gate = start_held_run(s)
        os.kill(s.app.pid, signo)
        ended_by(s, signo)
        after_the_app(s, install_id, gate)
    return case


def case_quit_mid_run(s):
    window, install_id, gate = start_held_run(s)
    s.key(window, "ctrl+q")
    # Quit while the run was under way.
    check(s.wait_app_exit() == 6, "quit ended with status %d" % s.app.returncode)
    after_the_app(s, install_id, gate)


def ended_run(s):
    """A run that has ended (failed(3)) with its terminal open; returns
    (window, install ID)."""
    window, install_id, gate = start_held_run(s, exit_code=3)
    with open(gate, "w"):
        pass
    s.shown.wait_state("failed(3)")
    check(channels(s), "the channel went with the run's end")
    return window, install_id


def after_an_ended_run(s, install_id):
    check(not channels(s), "run channels left: %r" % channels(s))
    check(not run_files(install_id), "run files left: %r" % run_files(install_id))
    check(not s.leftovers(), "left behind: %r" % sorted(s.leftovers()))


def case_quit_after_run(s):
    window, install_id = ended_run(s)
    s.key(window, "ctrl+q")
    # The run failed.
    check(s.wait_app_exit() == 3, "quit ended with status %d" % s.app.returncode)
    after_an_ended_run(s, install_id)
    # The failed run's window stays for the user to read.
    check(install_id in s.terminal_windows().values(), "the run's window closed")


def signal_after_run(signo):
    def case(s):
        _, install_id = ended_run(s)
        os.kill(s.app.pid, signo)
        ended_by(s, signo)
        after_an_ended_run(s, install_id)
    return case


def x_server_dies(mid_run):
    def case(s):
        if mid_run:
            _, install_id, _ = start_held_run(s)
        else:
            _, install_id = ended_run(s)
        s._xvfb.stop()
        code = s.wait_app_exit()
        print("the app ended with status %d when its X server died" % code)
        after_an_ended_run(s, install_id)
    return case


# --- the verdict ---

OWN_STATUS_FILE = ('f=$(ls -t /tmp/zelvo-install-*.status 2>/dev/null | head -n 1)\n'
                   '[ -n "$f" ] || exit 99\n')


def judged_run(s, steps, exit_code):
    """Runs a remote script that finds the run's status file ($f), takes
    `steps`, leaves a marker and exits with `exit_code`; returns the window
    once the run has been judged."""
    marker = os.path.join(s.root, "remote-ran")
    s.start_display()
    s.start_server("#!/bin/bash\n" + OWN_STATUS_FILE + steps +
                   "echo ran > '%s'\nexit %d\n" % (marker, exit_code))
    window = s.launch()
    s.start_run(window)
    s.shown.wait_state(lambda state: state != "installing", "the run to end")
    check(os.path.exists(marker), "the remote script did not run to its end")
    return window


def case_shell_status_wins_over_the_file(s):
    """A remote script that writes 0 into the run's status file, waits past
    several of the poll's ticks, then exits 7: failed(7), never success. The
    file is not a second word on the result: nothing about it is logged."""
    window = judged_run(s, "echo 0 > \"$f\"\nsleep 3\n", 7)
    check(s.shown.states() == ["installing", "failed(7)"],
          "forms announced: %r" % s.shown.states())
    with open(os.path.join(s.root, "app.log"), errors="replace") as f:
        logged = [line for line in f if "zelvo-installer:" in line]
    check(logged == [], "logged: %r" % logged)
    s.key(window, "ctrl+q")
    # The run failed.
    check(s.wait_app_exit() == 3, "quit ended with status %d" % s.app.returncode)


def case_shell_status_decides_without_a_result(s):
    """The script cannot write its status file (a directory stands in its place,
    as good as a full /tmp) and exits 0: the shell's 0 decides."""
    window = judged_run(s,
                        "rm -f -- \"$f\" && mkdir -- \"$f\" || exit 98\n"
                        # Gone again once the run has been judged (also when its
                        # window has closed by then).
                        "setsid sh -c 'sleep 3; rmdir -- \"$1\"' sh \"$f\" "
                        "</dev/null >/dev/null 2>&1 &\n", 0)
    check(s.shown.states() == ["installing", "succeeded"],
          "forms announced: %r" % s.shown.states())
    s.key(window, "Return")
    check(s.wait_app_exit() == 0, "quit ended with status %d" % s.app.returncode)


# --- a terminal that runs its command twice ---

def case_terminal_runs_twice(s):
    counter = os.path.join(s.root, "remote-runs")
    marker = os.path.join(s.root, "remote-ran")
    twice = os.path.join(s.root, "bin", "uxterm")  # takes xterm's options
    os.makedirs(os.path.dirname(twice))
    with open(twice, "w") as f:
        f.write("#!/bin/sh\nxterm \"$@\" &\nexec xterm \"$@\"\n")
    os.chmod(twice, 0o755)
    s.terminal = twice
    s.start_display()
    s.start_server("#!/bin/bash\necho run >> '%s'\nsleep 1\necho ran > '%s'\nexit 0\n"
                   % (counter, marker))
    window = s.launch()
    s.shown.wait_state("idle")
    s.runs_in_tmp = True
    mark = s.shown.mark()
    s.key(window, "Return")
    s.shown.wait_state("succeeded")
    check(s.shown.states(mark) == ["installing", "succeeded"],
          "forms announced: %r" % s.shown.states(mark))
    ids = wait_for("one window of the run", lambda: (
        lambda w: list(w.values()) if len(w) == 1 else None)(s.terminal_windows()))
    s.install_ids.update(ids)
    with open(counter) as f:
        runs = f.read().split()
    check(runs == ["run"], "the remote script ran %d times" % len(runs))
    s.key(window, "Return")
    check(s.wait_app_exit() == 0, "quit ended with status %d" % s.app.returncode)
    wait_for("the run's window to close", lambda: not s.terminal_windows())


# --- a runtime directory where no channel can be made ---

def case_runtime_dir_read_only(s):
    if not throwaway_user.can_create():
        raise Skip("the app runs as a throwaway user, which only root can add")
    with throwaway_user.ThrowawayUser() as user:
        s.app_user = (user.uid, user.gid)
        for path in (s.root, s.home, s.runtime):
            os.chown(path, user.uid, user.gid)
        s.app_path = app_copy.make(s.app_path, s.root)
        marker = os.path.join(s.root, "remote-ran")
        s.start_display()
        s.start_server(remote_script(marker, 0))
        # The user's own private directory, where the user may not write.
        os.chmod(s.runtime, stat.S_IRUSR | stat.S_IXUSR)
        window = s.launch()
        install_id = s.start_run(window)
        s.shown.wait_state("succeeded")
        check(os.path.exists(marker), "the remote script did not run")
        check(s.shown.states() == ["installing", "succeeded"],
              "forms announced: %r" % s.shown.states())
        in_tmp = [c for c in channels(s) if c.startswith("/tmp/")]
        check(len(in_tmp) == 1, "the run channel is not in /tmp: %r" % channels(s))
        check(stat.S_IMODE(os.stat(in_tmp[0]).st_mode) == 0o700 and
              os.stat(in_tmp[0]).st_uid == user.uid, "the channel in /tmp is not private")
        s.key(window, "Return")
        check(s.wait_app_exit() == 0, "quit ended with status %d" % s.app.returncode)
        wait_for("the run's window to close", lambda: not s.terminal_windows())
        after_an_ended_run(s, install_id)
        os.chmod(s.runtime, 0o700)


class Skip(Exception):
    pass


CASES = {
    "quit_right_after_install": case_quit_right_after_install,
    "quit_mid_run": case_quit_mid_run,
    "sigterm_mid_run": signal_mid_run(signal.SIGTERM),
    "sighup_mid_run": signal_mid_run(signal.SIGHUP),
    "quit_after_run": case_quit_after_run,
    "sigterm_after_run": signal_after_run(signal.SIGTERM),
    "sighup_after_run": signal_after_run(signal.SIGHUP),
    "x_server_dies_mid_run": x_server_dies(True),
    "x_server_dies_after_run": x_server_dies(False),
    "shell_status_wins_over_the_file": case_shell_status_wins_over_the_file,
    "shell_status_decides_without_a_result": case_shell_status_decides_without_a_result,
    "terminal_runs_twice": case_terminal_runs_twice,
    "runtime_dir_read_only": case_runtime_dir_read_only,
}


def main():
    args = driver_arguments(CASES)
    if not shutil.which("xterm"):
        print("SKIP: xterm is not installed")
        return SKIP
    # CTest ends a test past its timeout with SIGTERM: leave through the
    # `finally` blocks, so that the throwaway user goes too.
    signal.signal(signal.SIGTERM, lambda signum, frame: sys.exit(128 + signum))
    try:
        return run_in_session(Session(os.path.abspath(args.app)), CASES[args.case],
                              args.verbose)
    except Skip as skip:
        print("SKIP: %s" % skip)
        return SKIP


if __name__ == "__main__":
    sys.exit(main())
