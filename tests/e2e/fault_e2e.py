#!/usr/bin/env python3
"""End-to-end tests of the installer when its surroundings fail: a /tmp it may
not write or must not trust (not sticky, another user's), a terminal that
cannot start, a status file taken away, taken over or garbled while the run is
under way, a daemon-stop tool that hangs and ignores SIGTERM (also while the app
is asked to quit, its window is closed, or it gets SIGTERM), an entry under HOME
that cannot be removed, and other file systems mounted inside the removal paths
(a mount namespace of the app's own).

Same world as installer_e2e.py (its Session: Xvfb, xdotool, the window read
over AT-SPI on the test's own bus, the local HTTPS server on 127.0.0.1:7443).
The cases that need "cannot write" or "cannot delete" run the installer as a
throwaway unprivileged user, since root ignores file permissions; they need
root to add that user and are skipped (exit status 77) otherwise.

Usage: fault_e2e.py --app PATH CASE    (CASE: see CASES at the end)
"""

import contextlib
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "lib"))
import app_copy  # noqa: E402
import throwaway_user  # noqa: E402
from installer_e2e import (KEPT, REMOVED, WINDOW_TITLE, Session,  # noqa: E402
                           check_uninstalled, close_outcome_and_exit, confirm_uninstall_shown,
                           driver_arguments, install_fake_product, remote_script,
                           run_in_session)
from waiting import check, wait_for  # noqa: E402

SKIP = 77  # CTest's SKIP_RETURN_CODE for these tests
INSTALL_COMMAND = ("INSTALL_SCRIPT=\"$(curl --proto '=https' -fsSL "
                   "'https://localhost:7443/zelvo/install-zelvo-app-dov.sh')\" && "
                   "bash <(printf '%s\\n' \"$INSTALL_SCRIPT\")")
LAUNCH_ALERT = "Failed to launch Terminal"
# How the launch alert's text ends, after the reason.
MANUAL = "\n\nPlease run this command manually in Terminal:\n\n" + INSTALL_COMMAND
# The uninstall's outcome, not its question.
OUTCOME = r"Uninstall (?!Zelvo CLI\?).*"
RUN_FILE = re.compile(r"zelvo-install-\d+\.(status|command)")
POLL_INTERVAL = 0.6  # the installer's status poll, for waits that let ticks pass


class Skip(Exception):
    pass


def let_ticks_pass(ticks=5):
    """Lets the status poll run a few times. Only for checks that something does
    NOT happen; a slow machine makes them weaker, never flaky."""
    time.sleep(ticks * POLL_INTERVAL)


def hand_over(s, user):
    """Lets `user` run the installer in `s`: traverse its root (and so reach
    the test's bus there), own its home and runtime directory."""
    os.chmod(s.root, 0o711)
    for path in (s.runtime, s.home):
        for top, dirs, files in os.walk(path):
            for name in [top] + [os.path.join(top, n) for n in dirs + files]:
                os.lchown(name, user.uid, user.gid)


# --- 1. a /tmp the installer may not use ---

def tmp_refused(s, user, mount, detail, as_user=True):
    """The installer runs (as `user` when `as_user`, else as the test's own
    user) in a mount namespace of its own whose /tmp is what `mount` makes
    there: ("bind", options, mode) binds a directory of that mode with those
    mount options, ("tmpfs", options) mounts a fresh tmpfs. The X server stays
    reachable through its abstract socket. Each press must show the launch
    alert whose reason matches the regular expression `detail`, make nothing in
    /tmp and start nothing."""
    if mount[0] == "bind":
        fake_tmp = os.path.join(s.root, "tmp")
        os.mkdir(fake_tmp)
        os.chmod(fake_tmp, mount[2])
        setup = ['mount --bind -o "$1" "$2" /tmp && shift 2 && exec "$@"', "sh",
                 mount[1], fake_tmp]
    else:
        fake_tmp = None
        setup = ['mount -t tmpfs -o "$1" zelvo-e2e-tmp /tmp && shift && exec "$@"', "sh",
                 mount[1]]
    if as_user:
        hand_over(s, user)
    s.start_display()
    prefix = ["unshare", "--mount", "--propagation", "private", "--", "sh", "-c", *setup,
              *(user.drop_privileges() if as_user else [])]
    window = s.launch(prefix=prefix)
    # The app really is whom it should be, and sees the test's /tmp as its own.
    uid = user.uid if as_user else os.geteuid()
    with open("/proc/%d/status" % s.app.pid) as f:
        uids = [l.split()[1:3] for l in f if l.startswith("Uid:")][0]
    check(uids == [str(uid)] * 2, "the app runs as %r, not %d" % (uids, uid))
    app_tmp = "/proc/%d/root/tmp" % s.app.pid
    if fake_tmp is not None:
        check(os.stat(app_tmp).st_ino == os.stat(fake_tmp).st_ino,
              "the app's /tmp is not the test's directory")
    else:
        check(os.stat(app_tmp).st_dev != os.stat("/tmp").st_dev,
              "the app's /tmp is not the test's tmpfs")
    print("the app's /tmp: mode %04o, owner %d" % (os.stat(app_tmp).st_mode & 0o7777,
                                                    os.stat(app_tmp).st_uid))

    for attempt in range(2):  # refused, the install can be asked for again
        s.key(window, "Return")
        text = check_launch_alert(s, detail)
        s.key(s.alert_window(), "Return")
        s.shown.wait_no_alert()
        print("attempt %d: %s" % (attempt + 1, text))
    check(set(s.shown.states()) <= {"idle"} and s.shown.state() == "idle",
          "the button left idle: %r, now %r" % (s.shown.states(), s.shown.state()))
    check(not s.terminal_windows(), "a terminal opened: %r" % s.terminal_windows())
    # The real /tmp is out of the app's sight; its own /tmp and home hold nothing
    # of a run (a session bus the desktop libraries start may leave its own).
    made = [n for n in os.listdir(app_tmp) if "zelvo" in n]
    check(not made, "written in /tmp: %r" % made)
    in_home = [n for _, _, files in os.walk(s.home) for n in files if "zelvo-install" in n]
    check(not in_home, "written in the home: %r" % in_home)
    s.key(window, "ctrl+q")
    # No run could start.
    check(s.wait_app_exit() == 4, "quit ended with status %d" % s.app.returncode)


def check_launch_alert(s, reason):
    """Waits for the launch alert: its text is a reason that matches the regular
    expression `reason`, then the command to run by hand. Returns the reason."""
    alert = s.shown.wait_alert(re.escape(LAUNCH_ALERT))
    text = alert.detail
    check(text.endswith(MANUAL) and re.fullmatch(reason, text[:-len(MANUAL)]),
          "the alert's text: %r" % text)
    check(len(alert.buttons) == 1, "the alert's buttons: %r" % alert.buttons)
    return text[:-len(MANUAL)]


def new_run_files(before):
    """Run files in /tmp that were not there at `before` (a set of names)."""
    return {n for n in os.listdir("/tmp") if RUN_FILE.fullmatch(n)} - before


# The reason for a status file that cannot be made: the system's own words.
CANNOT_CREATE = r"/tmp/zelvo-install-\d+\.status: \S.*"


def case_tmp_root_owned(s, user):
    # Sticky, but only root may write in it.
    tmp_refused(s, user, ("bind", "rw", 0o1755), CANNOT_CREATE)


def case_tmp_read_only(s, user):
    # Open to everybody, but on a read-only mount.
    tmp_refused(s, user, ("bind", "ro", 0o1777), CANNOT_CREATE)


def case_tmp_not_sticky(s, user):
    # Open to everybody without the sticky bit: any user could rename a file of
    # their own onto the run's script. Refused before anything is made.
    tmp_refused(s, user, ("tmpfs", "mode=0777"),
                re.escape("/tmp: Not sticky (mode 0777): another user could replace the "
                          "installer's files"))


def case_tmp_other_owner(s, user):
    # Sticky, but its owner (neither root nor the installer's user) may remove
    # or replace anything in it. The installer runs as the test's own user.
    tmp_refused(s, user, ("tmpfs", "mode=1777,uid=%d,gid=%d" % (user.uid, user.gid)),
                re.escape("/tmp: Owned by user %d, neither root nor this user" % user.uid),
                as_user=False)


# --- 2. the terminal cannot start ---

def terminal_cannot_start(s, terminal, at_once):
    """No terminal on PATH and $TERMINAL set to `terminal`: the launch alert with
    its reason and the command, the install form back, nothing left in /tmp.
    `at_once`: no terminal is found, so no run starts at all; else the terminal
    starts but never runs the wrapper, and the alert comes after its 10 s."""
    empty_bin = os.path.join(s.root, "bin")
    os.mkdir(empty_bin)
    s.start_display()
    window = s.launch(env_overrides={"PATH": empty_bin, "TERMINAL": terminal})
    # Runs start only under the port's lock: what appears in /tmp meanwhile is this run's.
    before = new_run_files(set())
    mark = s.shown.mark()
    s.key(window, "Return")
    if not at_once:
        # Its files stand while the terminal is given its time.
        wait_for("the run's files in /tmp", lambda: new_run_files(before))
    check_launch_alert(s, r"No terminal program found \(set \$TERMINAL.*" if at_once else
                       re.escape(terminal) + ": the terminal did not start the run")
    states = s.shown.states(mark, s.shown.mark())
    check(states == ([] if at_once else ["installing", "idle"]),
          "forms announced before the alert: %r" % states)
    s.key(s.alert_window(), "Return")
    s.shown.wait_no_alert()
    check(s.shown.state() == "idle", "the button shows %r" % s.shown.state())
    check(not s.terminal_windows(), "a terminal opened")
    left = new_run_files(before)
    check(not left, "left in /tmp: %r" % left)
    s.key(window, "ctrl+q")
    # No run started.
    check(s.wait_app_exit() == 4, "quit ended with status %d" % s.app.returncode)


def case_terminal_missing(s, user):
    terminal_cannot_start(s, "/nonexistent/terminal", at_once=True)


def case_terminal_dies_at_once(s, user):
    # Found and started, but it ends before it could run anything.
    terminal_cannot_start(s, "/bin/false", at_once=False)


def case_terminal_closed_mid_run(s, user):
    # The user closes the terminal while the remote script still runs: the run's
    # shell gets its hang-up, and the run ends as failed with 129 at once, its
    # files gone; a retry is possible.
    window, install_id, _ = s.start_held_run()
    for terminal, run in s.terminal_windows().items():
        if run == install_id:
            s.xdotool("windowkill", terminal)
    s.shown.wait_state("failed(129)")
    check(s.shown.alert() is None, "an alert came up: %r" % (s.shown.alert(),))
    s.check_run_files_gone(install_id)
    s.click_button()
    s.shown.wait_state("idle")
    s.key(window, "ctrl+q")
    # The last run failed.
    check(s.wait_app_exit() == 3, "quit ended with status %d" % s.app.returncode)


def case_tmp_noexec(s, user):
    # A hardened /tmp that runs nothing: the script still runs, through bash.
    s.start_display()
    marker = os.path.join(s.root, "remote-ran")
    s.start_server(remote_script(marker, 0))
    setup = ['mount -t tmpfs -o mode=1777,noexec zelvo-e2e-tmp /tmp && exec "$@"', "sh"]
    window = s.launch(prefix=["unshare", "--mount", "--propagation", "private", "--", "sh",
                              "-c", *setup])
    app_tmp = "/proc/%d/root/tmp" % s.app.pid
    check(os.statvfs(app_tmp).f_flag & os.ST_NOEXEC, "the app's /tmp is not noexec")
    s.key(window, "Return")
    s.shown.wait_state("succeeded")
    check(os.path.exists(marker), "the remote script did not run")
    s.key(window, "Return")
    check(s.wait_app_exit() == 0, "the application ended with status %d" % s.app.returncode)


# --- 3. the status file deleted or garbled mid-run ---

def overwrite(path, data):
    """Writes in place, as a stray writer would, never through a link."""
    fd = os.open(path, os.O_WRONLY | os.O_NOFOLLOW | os.O_TRUNC)
    try:
        os.write(fd, data)
    finally:
        os.close(fd)


def move_away(s, path):
    """Takes the app's status file away, keeping it (in the same file system)
    so that no new file can get its inode number."""
    os.rename(path, os.path.join(s.root, "moved-away.status"))


def forge_as(user, path, data):
    """Makes a new file at `path` holding `data`, owned by `user`."""
    subprocess.run([*user.drop_privileges(), "sh", "-c", 'printf "$1" > "$2"', "sh",
                    data.decode(), path], check=True)


# name: (what is done to the status file (session, path, throwaway user), the
#        remote script's exit code, the state shown before the script ends, the
#        state shown in the end (None: the run never ends), whether it needs a
#        throwaway user)
# The terminal reports the script's own exit status: that decides, whatever the
# file holds by then; the file's content counts only where the shell's status
# is missing. So nothing done to the file ends the run early, and nothing in it
# turns a failure into success.
TAMPERING = {
    # Taken away: no result in the file. The script's ">" then makes a new file
    # at the path, which is not the launch's and stays where it is. The shell's
    # own status decides.
    "moved_away": (lambda s, p, u: move_away(s, p), 0, None, "succeeded", False),
    # Taken over by another user once the app's own file is gone: their "0" is
    # no result; the script's 5 stands.
    "taken_over": (lambda s, p, u: (move_away(s, p), forge_as(u, p, b"0\\n")), 5, None,
                   "failed(5)", True),
    # Whole (ends with a line feed) but not a number: unreadable, which the
    # shell's status then overrules, either way.
    "garbled_text": (lambda s, p, u: overwrite(p, b"abc\n"), 4, None, "failed(4)", False),
    "garbled_number": (lambda s, p, u: overwrite(p, b"0 junk\n"), 0, None, "succeeded", False),
    # Past the size limit, although its trimmed text would read 0.
    "huge": (lambda s, p, u: overwrite(p, b"0" + b" " * (1 << 20) + b"\n"), 6, None,
             "failed(6)", False),
    # A "0" without its line feed is not yet a status.
    "partial_zero": (lambda s, p, u: overwrite(p, b"0"), 7, None, "failed(7)", False),
}


def status_tampered(s, user, variant):
    tamper, exit_code, early, final, _ = TAMPERING[variant]
    window, install_id, gate = s.start_held_run(exit_code)
    status_path = "/tmp/%s.status" % install_id
    check(os.path.exists(status_path), "no status file at %s" % status_path)
    check(s.shown.state() == "installing", "the button shows %r" % s.shown.state())
    mark = s.shown.mark()
    tamper(s, status_path, user)
    if early is None:
        let_ticks_pass()
        check(s.shown.state() == "installing",
              "the run ended before the script did: %r" % s.shown.state())
    else:
        s.shown.wait_state(early)
    with open(gate, "w"):
        pass
    # The script deletes itself as its last step, after writing its status.
    script_path = "/tmp/%s.command" % install_id
    wait_for("the script to end", lambda: not os.path.lexists(script_path))
    # What stands at the status path now is not the app's file, if it was taken.
    foreign = variant in ("moved_away", "taken_over")
    standing = os.lstat(status_path) if foreign else None
    s.shown.wait_state(final)
    let_ticks_pass(3)
    states = s.shown.states(mark)
    check(states == [final], "forms announced after the tampering: %r" % states)
    if final != "succeeded":
        check("succeeded" not in s.shown.states(), "success was shown")
    if foreign:
        s.planted.add(status_path)  # not the app's: it stays
        # What stands at the path is not the app's: it was left alone.
        now = os.lstat(status_path)
        check((now.st_ino, now.st_uid) == (standing.st_ino, standing.st_uid),
              "the entry at the status path was replaced or removed")
        check(user is None or now.st_uid == user.uid, "the forged file is not the other user's")
        with open(status_path, "rb") as f:
            print("%s: %s; left at the path: %r, owner %d" % (
                variant, final, f.read(), now.st_uid))
    else:
        print("%s: %s" % (variant, final))
    s.key(window, "ctrl+q")
    # The exit status follows how the run ended: 0 after a success, 3 after a failure.
    status = 0 if final == "succeeded" else 3
    check(s.wait_app_exit() == status, "quit ended with status %d, not %d" % (
        s.app.returncode, status))


# --- 4. the daemon-stop tool hangs and ignores SIGTERM ---

def running(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] not in ("Z", "X")
    except FileNotFoundError:
        return False


def start_hanging_uninstall(s):
    """Starts an uninstall whose daemon-stop tool ignores SIGTERM and hangs with
    a child of its own. Returns (window, time of the confirmation, the tool's
    log, [child pid, tool pid])."""
    s.home_as_roots = True
    install_fake_product(s)
    tool_log = os.path.join(s.root, "hanging-tool.log")
    pids_file = os.path.join(s.root, "hanging-tool.pids")
    tool = os.path.join(s.home, ".local/bin/zelvo")
    with open(tool, "w") as f:
        f.write("#!/bin/sh\n"
                "trap '' TERM\n"  # ignored, also by the sleep it starts
                "echo \"zelvo $*\" >> '%s'\n"
                "sleep 1000 &\n"
                "echo $! > '%s'\n"
                "echo $$ >> '%s'\n"
                "wait\n" % (tool_log, pids_file, pids_file))
    os.chmod(tool, 0o755)
    s.start_display()
    window = s.launch()
    alert, _ = confirm_uninstall_shown(s, window)
    s.key(alert, "Return")
    confirmed = time.monotonic()
    wait_for("the tool to start", lambda: os.path.exists(pids_file) and
             len(open(pids_file).read().split()) == 2)
    # The confirmation has gone; the outcome is still to come.
    s.shown.wait_no_alert()
    with open(pids_file) as f:
        pids = [int(p) for p in f.read().split()]
    return window, confirmed, tool_log, pids


def outcome_after_hang(s, confirmed, tool_log, pids):
    """The outcome of a hanging tool's uninstall: success, in bounded time, and
    the tool and its child gone."""
    outcome = s.shown.wait_alert(OUTCOME)
    elapsed = time.monotonic() - confirmed
    print("uninstall with a hanging daemon-stop tool took %.1f s" % elapsed)
    check(outcome.message == "Uninstall complete", "the outcome: %r" % (outcome,))
    check(elapsed < 40, "the uninstall took %.1f s" % elapsed)
    check_uninstalled(s, tool_log)
    wait_for("the tool and its sleep to be gone", lambda: not any(map(running, pids)))


def case_stop_tool_hangs(s, user):
    _, confirmed, tool_log, pids = start_hanging_uninstall(s)
    outcome_after_hang(s, confirmed, tool_log, pids)
    close_outcome_and_exit(s)


def ask_to_end_while_tool_hangs(s, ask):
    """Quit or window close while the tool hangs: the app goes on until the
    outcome alert has come and been answered, then ends as it does after any
    uninstall."""
    window, confirmed, tool_log, pids = start_hanging_uninstall(s)
    ask(window)
    # Still running when the outcome shows (every wait fails on an early end).
    outcome_after_hang(s, confirmed, tool_log, pids)
    close_outcome_and_exit(s)


def case_stop_tool_hangs_quit(s, user):
    ask_to_end_while_tool_hangs(s, lambda window: s.key(window, "ctrl+q"))


def case_stop_tool_hangs_window_closed(s, user):
    def close(window):
        # The close control sits at the left of the 28-point strip.
        s.xdotool("mousemove", "--window", window, "14", "14", "click", "1")
        wait_for("the window to close", lambda: not s.windows("^%s$" % WINDOW_TITLE))
    ask_to_end_while_tool_hangs(s, close)


def case_stop_tool_hangs_sigterm(s, user):
    _, _, _, pids = start_hanging_uninstall(s)
    check(all(map(running, pids)), "the tool is not running")
    check(s.shown.alert() is None, "an alert is up: %r" % (s.shown.alert(),))
    s.app.send_signal(signal.SIGTERM)
    status = s.wait_app_exit()
    check(status == -signal.SIGTERM, "SIGTERM ended the app with status %d" % status)
    # Ended with the app, long before the tool's own deadline would have come.
    wait_for("the tool and its sleep to be gone", lambda: not any(map(running, pids)))


# --- 5. an entry under HOME that cannot be removed ---

def case_home_entry_undeletable(s, user):
    install_fake_product(s)
    tool_log = os.path.join(s.root, "tool.log")
    with open(tool_log, "w"):
        pass
    os.chown(tool_log, user.uid, user.gid)
    hand_over(s, user)
    # The user owns the directory but not what is in it: a root-owned
    # directory, not writable for others, that holds a file.
    locked = os.path.join(s.home, ".local/lib/zelvo/locked")
    os.mkdir(locked)
    with open(os.path.join(locked, "file"), "w") as f:
        f.write("x")
    os.chmod(locked, 0o755)
    s.start_display()
    window = s.launch(prefix=user.drop_privileges())
    uninstall_confirmed_and_failed(s, window)
    check(os.path.exists(os.path.join(locked, "file")), "the locked file went")
    check_uninstalled(s, tool_log, left=(".local/lib/zelvo",))
    close_outcome_and_exit(s, status=5)  # not everything went


def uninstall_confirmed_and_failed(s, window):
    """Confirms the uninstall; its one outcome must be the failure alert."""
    alert, _ = confirm_uninstall_shown(s, window)
    s.key(alert, "Return")
    outcome = s.shown.wait_alert(OUTCOME)
    check(outcome.message == "Uninstall did not fully complete", "the outcome: %r" % (outcome,))


# --- 6. other file systems mounted inside the removal paths ---

def case_home_mounts_inside(s, user):
    """The app runs in a mount namespace of its own where a directory is bound
    inside ~/.zelvo and another onto ~/.local/lib/zelvo itself. Both come from
    the home's own file system, so only the mount tells them apart. The
    uninstall must leave both with all they hold, and say it did not fully
    complete."""
    if os.geteuid() != 0:
        raise Skip("mount namespaces need root")
    s.home_as_roots = True
    tool_log = install_fake_product(s)
    sources = {}
    for name, target in (("inside", ".zelvo/mounted"), ("itself", ".local/lib/zelvo")):
        source = os.path.join(s.root, "mounted-" + name)
        os.makedirs(os.path.join(source, "sub"))
        for f in ("keep", "sub/keep"):
            with open(os.path.join(source, f), "w") as out:
                out.write(name)
        os.makedirs(os.path.join(s.home, target), exist_ok=True)
        sources[target] = source
    s.start_display()
    binds = " && ".join('mount --bind "$%d" "$%d"' % (i, i + 1) for i in (1, 3))
    # Inside the app's namespace, where its home is.
    home = s.app_home()
    prefix = ["unshare", "--mount", "--propagation", "private", "--",
              "sh", "-c", binds + ' && shift 4 && exec "$@"', "sh",
              sources[".zelvo/mounted"], os.path.join(home, ".zelvo/mounted"),
              sources[".local/lib/zelvo"], os.path.join(home, ".local/lib/zelvo")]
    window = s.launch(prefix=prefix)
    # The app sees the bound directories; this test, outside, does not.
    check(os.stat("/proc/%d/root%s/.zelvo/mounted/keep" % (s.app.pid, home)).st_ino ==
          os.stat(os.path.join(sources[".zelvo/mounted"], "keep")).st_ino,
          "the app does not see the bound directory")
    uninstall_confirmed_and_failed(s, window)
    for source in sources.values():
        for f in ("keep", "sub/keep"):
            check(os.path.exists(os.path.join(source, f)),
                  "%s on the mounted file system was deleted" % f)
    # Everything else went; ~/.zelvo is left for what it holds.
    check(not os.path.exists(os.path.join(s.home, ".zelvo/cache")), ".zelvo/cache is still there")
    check_uninstalled(s, tool_log, left=(".zelvo", ".local/lib/zelvo"))
    close_outcome_and_exit(s, status=5)  # not everything went


# --- 7. root given a home that another user can change ---

def plant_tool(path, log, user):
    """The attacker's own tool at `path`: it writes who ran it into `log`."""
    with open(path, "w") as f:
        f.write("#!/bin/sh\necho \"zelvo $* as $(id -u)\" >> '%s'\n" % log)
    os.chmod(path, 0o755)
    os.chown(path, user.uid, user.gid)


def root_refuses(s, window, tool_log, kept):
    """Confirms the uninstall, run as root: its outcome is the failure alert,
    the planted tool never ran, and every path in `kept` is still there."""
    with open("/proc/%d/status" % s.app.pid) as f:
        uids = [l.split()[1:3] for l in f if l.startswith("Uid:")][0]
    check(uids == ["0", "0"], "the app runs as %r, not root" % uids)
    uninstall_confirmed_and_failed(s, window)
    check(not os.path.exists(tool_log),
          "the planted tool ran: %r" % (open(tool_log).read() if os.path.exists(tool_log) else ""))
    for path in kept:
        check(os.path.lexists(path), "%s was removed" % path)
    close_outcome_and_exit(s, status=5)  # refused: the uninstall did not complete


def case_root_home_is_tmp(s, user):
    # HOME=/tmp: root's, but everyone may create in it, and a user has put a
    # .local/bin/zelvo of their own there. The app gets a /tmp of its own (the
    # real one untouched), root-owned and sticky, holding what the user planted.
    fake_tmp = os.path.join(s.root, "tmp")
    os.makedirs(os.path.join(fake_tmp, ".local/bin"))
    os.chmod(fake_tmp, 0o1777)
    for d in (".local", ".local/bin"):
        os.chown(os.path.join(fake_tmp, d), user.uid, user.gid)
    tool_log = os.path.join(s.root, "tool.log")
    plant_tool(os.path.join(fake_tmp, ".local/bin/zelvo"), tool_log, user)
    os.makedirs(os.path.join(fake_tmp, ".zelvo"))
    os.chown(os.path.join(fake_tmp, ".zelvo"), user.uid, user.gid)
    s.start_display()
    prefix = ["unshare", "--mount", "--propagation", "private", "--", "sh", "-c",
              'mount --bind "$1" /tmp && shift && exec "$@"', "sh", fake_tmp]
    window = s.launch(prefix=prefix, env_overrides={"HOME": "/tmp"})
    check(os.stat("/proc/%d/root/tmp" % s.app.pid).st_ino == os.stat(fake_tmp).st_ino,
          "the app's /tmp is not the test's directory")
    root_refuses(s, window, tool_log, [os.path.join(fake_tmp, n)
                                       for n in (".local/bin/zelvo", ".zelvo")])


def case_root_home_local_of_user(s, user):
    # Root's own home directory (the test's home bound onto it), but its .local
    # belongs to a user, who has put their own tool there (a chroot-style home,
    # or one handed over by mistake).
    s.home_as_roots = True
    install_fake_product(s)
    tool_log = os.path.join(s.root, "planted.log")
    for d in (".local", ".local/bin"):
        os.chown(os.path.join(s.home, d), user.uid, user.gid)
    plant_tool(os.path.join(s.home, ".local/bin/zelvo"), tool_log, user)
    s.start_display()
    window = s.launch()
    root_refuses(s, window, tool_log, [os.path.join(s.home, n) for n in REMOVED])


# --- 8. an install run and the uninstall at the same time ---

def case_install_during_uninstall(s, user):
    # The uninstall's tool takes its time; meanwhile Return and a click on the
    # install form start nothing, and the uninstall ends as ever.
    window, confirmed, tool_log, pids = start_hanging_uninstall(s)
    # Read as a button that is unavailable, with nothing to do.
    def unavailable():
        button = s.shown.button()
        return button if "enabled" not in button.states else None
    button = s.shown.driver.wait("the dimmed install button to read as unavailable", unavailable)
    check("sensitive" not in button.states and not button.actions,
          "the dimmed install button: %r" % (button,))
    mark = s.shown.mark()
    s.key(window, "Return")
    s.click_button()
    let_ticks_pass()
    check(not s.terminal_windows(), "a run started: %r" % s.terminal_windows())
    check(not s.shown.states(mark) and s.shown.state() == "idle",
          "the button left idle: %r, now %r" % (s.shown.states(mark), s.shown.state()))
    outcome_after_hang(s, confirmed, tool_log, pids)
    check(not s.terminal_windows(), "a run started: %r" % s.terminal_windows())
    close_outcome_and_exit(s)


def case_uninstall_during_install(s, user):
    # While a run is under way the uninstall only says so, naming the run, and
    # deletes nothing; once the run has ended it is offered again.
    s.home_as_roots = True
    tool_log = install_fake_product(s)
    window, install_id, gate = s.start_held_run()
    s.key(window, "ctrl+alt+BackSpace")
    alert = s.shown.wait_alert(re.escape("An install is under way"))
    check(alert.detail == "Install %s is still running in Terminal. Uninstall Zelvo CLI once it "
          "has ended." % install_id, "the alert's text: %r" % (alert,))
    check(alert.buttons == ["Got it"], "the alert's buttons: %r" % (alert,))
    s.key(s.alert_window(), "Return")
    s.shown.wait_no_alert()
    check(not os.path.exists(tool_log), "the tool was run")
    for name in REMOVED + KEPT:
        check(os.path.lexists(os.path.join(s.home, name)), name + " was removed")
    check(s.shown.state() == "installing", "the run is no longer shown: %s" % s.shown.state())

    with open(gate, "w"):
        pass
    s.shown.wait_state("succeeded")
    alert, _ = confirm_uninstall_shown(s, window)
    s.key(alert, "Escape")
    s.shown.wait_no_alert()
    s.key(window, "Return")
    check(s.wait_app_exit() == 0, "the application ended with status %d" % s.app.returncode)


def tampering_case(variant):
    return lambda s, user: status_tampered(s, user, variant)


# name: (function, needs a throwaway user, keeps its files outside /tmp)
CASES = {
    "tmp_root_owned": (case_tmp_root_owned, True, True),
    "tmp_read_only": (case_tmp_read_only, True, True),
    "tmp_not_sticky": (case_tmp_not_sticky, True, True),
    "tmp_other_owner": (case_tmp_other_owner, True, True),
    "terminal_missing": (case_terminal_missing, False, False),
    "terminal_dies_at_once": (case_terminal_dies_at_once, False, False),
    "terminal_closed_mid_run": (case_terminal_closed_mid_run, False, False),
    "tmp_noexec": (case_tmp_noexec, False, True),
    "stop_tool_hangs": (case_stop_tool_hangs, False, False),
    "home_entry_undeletable": (case_home_entry_undeletable, True, False),
    "stop_tool_hangs_quit": (case_stop_tool_hangs_quit, False, False),
    "stop_tool_hangs_window_closed": (case_stop_tool_hangs_window_closed, False, False),
    "stop_tool_hangs_sigterm": (case_stop_tool_hangs_sigterm, False, False),
    "home_mounts_inside": (case_home_mounts_inside, False, False),
    "root_home_is_tmp": (case_root_home_is_tmp, True, True),
    "root_home_local_of_user": (case_root_home_local_of_user, True, False),
    "install_during_uninstall": (case_install_during_uninstall, False, False),
    "uninstall_during_install": (case_uninstall_during_install, False, False),
}
CASES.update({"status_" + v: (tampering_case(v), TAMPERING[v][4], False) for v in TAMPERING})


def main():
    args = driver_arguments(CASES)
    function, needs_user, outside_tmp = CASES[args.case]
    if needs_user and not throwaway_user.can_create():
        print("SKIP: %s runs the installer as a throwaway user, which only root can add"
              % args.case)
        return SKIP
    with contextlib.ExitStack() as stack:
        user = stack.enter_context(throwaway_user.ThrowawayUser()) if needs_user else None
        # A case that hides /tmp from the app keeps the app's home and bus elsewhere.
        tempfile.tempdir = "/var/tmp" if outside_tmp else None
        app = os.path.realpath(args.app)

        def body(session):
            if needs_user or outside_tmp:
                # The user may not reach the build (a clone in a 0700 home), and a
                # build under /tmp would vanish with it: run a copy kept beside the home.
                session.app_path = app_copy.make(app, session.root)
            function(session, user)
        try:
            return run_in_session(Session(app), body, args.verbose)
        except Skip as skip:
            print("SKIP: %s" % skip)
            return SKIP


if __name__ == "__main__":
    sys.exit(main())
