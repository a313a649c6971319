#!/usr/bin/env python3
"""End-to-end tests of the installer when its surroundings fail: a /tmp it may
not write or must not trust (not sticky, another user's), a terminal that
cannot start, a status file taken away, taken over or garbled while the run is
under way, a daemon-stop tool that hangs and ignores SIGTERM (also while the app
is asked to quit, its window is closed, or it gets SIGTERM), an entry under HOME
that cannot be removed, and other file systems mounted inside the removal paths
(a mount namespace of the app's own).

Same world as installer_e2e.py (its Session: Xvfb, xdotool, the app's trace
file, the local HTTPS server on 127.0.0.1:7443). The cases that need "cannot
write" or "cannot delete" run the installer as a throwaway unprivileged user,
since root ignores file permissions; they need root to add that user and are
skipped (exit status 77) otherwise.

Usage: fault_e2e.py --app PATH CASE    (CASE: see CASES at the end)
"""

import contextlib
import os
import re
import shutil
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
from installer_e2e import (IDLE_TITLE, INSTALL_ID as INSTALL_ID_PATTERN,  # noqa: E402
                           SUCCESS_TITLE, WINDOW_TITLE, Session, check_uninstalled, remote_script,
                           close_outcome_and_exit, confirm_uninstall_shown,
                           driver_arguments, install_fake_product, run_in_session)
from waiting import check, wait_for  # noqa: E402

SKIP = 77  # CTest's SKIP_RETURN_CODE for these tests
INSTALL_COMMAND = ("INSTALL_SCRIPT=\"$(curl --proto '=https' -fsSL "
                   "'https://localhost:7443/zelvo/install-zelvo-app-dov.sh')\" && "
                   "bash <(printf '%s\\n' \"$INSTALL_SCRIPT\")")
LAUNCH_ALERT = "alert Failed to launch Terminal"
POLL_INTERVAL = 0.6  # the installer's status poll, for waits that let ticks pass


class Skip(Exception):
    pass


def last_state(s):
    states = [l for l in s.trace() if l.startswith("state ")]
    return states[-1] if states else None


def let_ticks_pass(ticks=5):
    """Lets the status poll run a few times. Only for checks that something does
    NOT happen; a slow machine makes them weaker, never flaky."""
    time.sleep(ticks * POLL_INTERVAL)


def hand_over(s, user):
    """Lets `user` run the installer in `s`: traverse its root, own its home,
    runtime directory and trace file."""
    os.chmod(s.root, 0o711)
    for path in (s.runtime, s.home):
        for top, dirs, files in os.walk(path):
            for name in [top] + [os.path.join(top, n) for n in dirs + files]:
                os.lchown(name, user.uid, user.gid)
    with open(s.trace_path, "a"):
        pass
    os.chown(s.trace_path, user.uid, user.gid)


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
        mark = len(s.trace())
        s.key(window, "Return")
        shown = s.wait_line(LAUNCH_ALERT, mark)
        text = s.trace()[shown + 1]
        manual = "  Please run this command manually in Terminal:  " + INSTALL_COMMAND
        check(text.startswith("detail ") and text.endswith(manual) and
              re.fullmatch(detail, text[len("detail "):-len(manual)]),
              "the alert's text: %r" % text)
        alert = s.alert_window()
        s.key(alert, "Return")
        s.wait_line("answer 1000", shown)
        print("attempt %d: %s" % (attempt + 1, text[len("detail "):-len(manual)]))
    check([l for l in s.trace() if l.startswith("state ")] == ["state idle"],
          "the state left idle: %r" % [l for l in s.trace() if l.startswith("state ")])
    s.wait_button(IDLE_TITLE)
    check(not s.terminal_windows(), "a terminal opened: %r" % s.terminal_windows())
    # The real /tmp is out of the app's sight; its own /tmp and home hold nothing
    # of a run (a session bus the desktop libraries start may leave its own).
    made = [n for n in os.listdir(app_tmp) if "zelvo" in n]
    check(not made, "written in /tmp: %r" % made)
    in_home = [n for _, _, files in os.walk(s.home) for n in files if "zelvo-install" in n]
    check(not in_home, "written in the home: %r" % in_home)
    s.key(window, "ctrl+q")
    check(s.wait_app_exit() == 0, "quit ended with status %d" % s.app.returncode)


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
    starts but never runs the launcher, and the alert comes after its 10 s."""
    empty_bin = os.path.join(s.root, "bin")
    os.mkdir(empty_bin)
    s.start_display()
    window = s.launch(env_overrides={"PATH": empty_bin, "TERMINAL": terminal})
    mark = len(s.trace())
    s.key(window, "Return")
    shown = s.wait_line(LAUNCH_ALERT, mark)
    states = [l for l in s.trace()[mark:shown] if l.startswith("state ")]
    if at_once:
        check(states == [], "the state changed: %r" % states)
        reason = r"No terminal program found \(set \$TERMINAL.*"
    else:
        check(len(states) == 2 and states[0].startswith("state installing(") and
              states[1] == "state idle", "states before the alert: %r" % states)
        s.install_ids.add(INSTALL_ID_PATTERN.search(states[0]).group(0))
        reason = re.escape(terminal) + ": the terminal did not start the run"
    text = s.trace()[shown + 1]
    manual = "  Please run this command manually in Terminal:  " + INSTALL_COMMAND
    check(text.startswith("detail ") and text.endswith(manual) and
          re.fullmatch(reason, text[len("detail "):-len(manual)]), "the alert's text: %r" % text)
    s.key(s.alert_window(), "Return")
    s.wait_line("answer 1000", shown)
    check(s.button()[4] == IDLE_TITLE, "the button reads %r" % (s.button(),))
    check(last_state(s) == "state idle", "state: %r" % last_state(s))
    check(not s.terminal_windows(), "a terminal opened")
    for install_id in s.install_ids:
        s.check_run_files_gone(install_id)
    made = [n for n in os.listdir("/tmp") if n.startswith("zelvo-install-") and
            any(n.startswith(i) for i in s.install_ids)]
    check(not made, "left in /tmp: %r" % made)
    s.key(window, "ctrl+q")
    check(s.wait_app_exit() == 0, "quit ended with status %d" % s.app.returncode)


def case_terminal_missing(s, user):
    terminal_cannot_start(s, "/nonexistent/terminal", at_once=True)


def case_terminal_dies_at_once(s, user):
    # Found and started, but it ends before it could run anything.
    terminal_cannot_start(s, "/bin/false", at_once=False)


def case_terminal_closed_mid_run(s, user):
    # The user closes the terminal while the remote script still runs: the run's
    # shell gets its hang-up, and the run ends as failed with 129 at once, its
    # files gone; a retry is possible.
    marker = os.path.join(s.root, "remote-running")
    s.start_display()
    s.start_server(held_remote_script(marker, os.path.join(s.root, "never"), 0))
    window = s.launch()
    install_id = s.start_run(window)
    wait_for("the remote script to run", lambda: os.path.exists(marker))
    mark = len(s.trace())
    for terminal, run in s.terminal_windows().items():
        if run == install_id:
            s.xdotool("windowkill", terminal)
    failed = s.wait_line("state failed(129)", mark)
    s.wait_button("Install failed (exit code 129) · retry", failed)
    check(not [l for l in s.trace()[mark:] if l.startswith("alert ")], "an alert came up")
    s.check_run_files_gone(install_id)
    x, y, w, h, _ = s.button()
    wx, wy, _, _ = s.geometry(window)
    s.click(wx + x + w // 2, wy + y + h // 2)
    s.wait_line("state idle", failed)
    s.key(window, "ctrl+q")
    check(s.wait_app_exit() == 0, "quit ended with status %d" % s.app.returncode)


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
    mark = len(s.trace())
    s.key(window, "Return")
    done = s.wait_line("state succeeded", mark)
    check(os.path.exists(marker), "the remote script did not run")
    s.wait_button(SUCCESS_TITLE, done)
    s.key(window, "Return")
    check(s.wait_app_exit() == 0, "the application ended with status %d" % s.app.returncode)


# --- 3. the status file deleted or garbled mid-run ---

def held_remote_script(marker, gate, exit_code):
    """Runs until the test creates `gate`, then exits with `exit_code`."""
    return ("#!/bin/bash\n"
            "echo running > '%s'\n"
            "while [ ! -e '%s' ]; do sleep 0.05; done\n"
            "exit %d\n" % (marker, gate, exit_code))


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
TAMPERING = {
    # Taken away: nothing to judge. The script's ">" then makes a new file at
    # the path, which is not the launch's: no result, however it reads, and it
    # stays where it is. The run has ended without a result: failed (129).
    "moved_away": (lambda s, p, u: move_away(s, p), 0, None, "state failed(129)", False),
    # Taken over by another user once the app's own file is gone: their "0" is
    # no result either.
    "taken_over": (lambda s, p, u: (move_away(s, p), forge_as(u, p, b"0\\n")), 5, None,
                   "state failed(129)", True),
    # Whole (ends with a line feed) but not a number: unreadable, -1 at once,
    # and the script's later "0" changes nothing.
    "garbled_text": (lambda s, p, u: overwrite(p, b"abc\n"), 0, "state failed(-1)",
                     "state failed(-1)", False),
    "garbled_number": (lambda s, p, u: overwrite(p, b"0 junk\n"), 0, "state failed(-1)",
                       "state failed(-1)", False),
    # Past the size limit, although its trimmed text would read 0.
    "huge": (lambda s, p, u: overwrite(p, b"0" + b" " * (1 << 20) + b"\n"), 0,
             "state failed(-1)", "state failed(-1)", False),
    # A "0" without its line feed is not yet a status.
    "partial_zero": (lambda s, p, u: overwrite(p, b"0"), 7, None, "state failed(7)", False),
}


def status_tampered(s, user, variant):
    tamper, exit_code, early, final, _ = TAMPERING[variant]
    marker = os.path.join(s.root, "remote-ran")
    gate = os.path.join(s.root, "remote-may-end")
    s.start_display()
    s.start_server(held_remote_script(marker, gate, exit_code))
    window = s.launch()
    install_id = s.start_run(window)
    status_path = "/tmp/%s.status" % install_id
    wait_for("the remote script to run", lambda: os.path.exists(marker))
    mark = len(s.trace())
    check(last_state(s) == "state installing(%s)" % status_path, "state: %r" % last_state(s))
    tamper(s, status_path, user)
    if early is None:
        let_ticks_pass()
        check(last_state(s).startswith("state installing("),
              "the run ended before the script did: %r" % last_state(s))
    else:
        s.wait_line(early, mark)
    with open(gate, "w"):
        pass
    # The script deletes itself as its last step, after writing its status.
    script_path = "/tmp/%s.command" % install_id
    wait_for("the script to end", lambda: not os.path.lexists(script_path))
    # What stands at the status path now is not the app's file, if it was taken.
    foreign = variant in ("moved_away", "taken_over")
    standing = os.lstat(status_path) if foreign else None
    s.wait_line(final, mark)
    let_ticks_pass(3)
    states = [l for l in s.trace()[mark:] if l.startswith("state ")]
    check(states == [final], "states after the tampering: %r" % states)
    check("state succeeded" not in s.trace(), "success was shown")
    if foreign:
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
    check(s.wait_app_exit() == 0, "quit ended with status %d" % s.app.returncode)


# --- 4. the daemon-stop tool hangs and ignores SIGTERM ---

def running(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] not in ("Z", "X")
    except FileNotFoundError:
        return False


def start_hanging_uninstall(s):
    """Starts an uninstall whose daemon-stop tool ignores SIGTERM and hangs with
    a child of its own. Returns (window, trace mark of the confirmation's
    answer, time of the confirmation, the tool's log, [child pid, tool pid])."""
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
    mark = len(s.trace())
    s.key(alert, "Return")
    confirmed = time.monotonic()
    s.wait_line("answer 1000", mark)
    wait_for("the tool to start", lambda: os.path.exists(pids_file) and
             len(open(pids_file).read().split()) == 2)
    with open(pids_file) as f:
        pids = [int(p) for p in f.read().split()]
    return window, mark, confirmed, tool_log, pids


def outcome_after_hang(s, mark, confirmed, tool_log, pids):
    """The outcome of a hanging tool's uninstall: success, in bounded time, and
    the tool and its child gone."""
    s.wait_trace("the outcome alert", lambda l: l.startswith("alert Uninstall"), mark + 1)
    elapsed = time.monotonic() - confirmed
    print("uninstall with a hanging daemon-stop tool took %.1f s" % elapsed)
    shown = [l for l in s.trace()[mark:] if l.startswith("alert ")]
    check(shown == ["alert Uninstall complete"], "alerts: %r" % shown)
    check(elapsed < 40, "the uninstall took %.1f s" % elapsed)
    check_uninstalled(s, tool_log)
    wait_for("the tool and its sleep to be gone", lambda: not any(map(running, pids)))


def case_stop_tool_hangs(s, user):
    _, mark, confirmed, tool_log, pids = start_hanging_uninstall(s)
    outcome_after_hang(s, mark, confirmed, tool_log, pids)
    close_outcome_and_exit(s)


def ask_to_end_while_tool_hangs(s, ask):
    """Quit or window close while the tool hangs: the app goes on until the
    outcome alert has come and been answered, then ends as it does after any
    uninstall."""
    window, mark, confirmed, tool_log, pids = start_hanging_uninstall(s)
    ask(window)
    # Still running when the outcome shows (wait_trace fails on an early end).
    outcome_after_hang(s, mark, confirmed, tool_log, pids)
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
    _, mark, _, _, pids = start_hanging_uninstall(s)
    check(all(map(running, pids)), "the tool is not running")
    s.app.send_signal(signal.SIGTERM)
    status = s.wait_app_exit()
    check(status == -signal.SIGTERM, "SIGTERM ended the app with status %d" % status)
    # Ended with the app, long before the tool's own deadline would have come.
    wait_for("the tool and its sleep to be gone", lambda: not any(map(running, pids)))
    shown = [l for l in s.trace()[mark:] if l.startswith("alert ")]
    check(shown == [], "alerts: %r" % shown)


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
    close_outcome_and_exit(s)


def uninstall_confirmed_and_failed(s, window):
    """Confirms the uninstall; its one outcome must be the failure alert."""
    alert, _ = confirm_uninstall_shown(s, window)
    mark = len(s.trace())
    s.key(alert, "Return")
    s.wait_line("answer 1000", mark)
    s.wait_trace("the outcome alert", lambda l: l.startswith("alert Uninstall"), mark + 1)
    shown = [l for l in s.trace()[mark:] if l.startswith("alert ")]
    check(shown == ["alert Uninstall did not fully complete"], "alerts: %r" % shown)


# --- 6. other file systems mounted inside the removal paths ---

def case_home_mounts_inside(s, user):
    """The app runs in a mount namespace of its own where a directory is bound
    inside ~/.zelvo and another onto ~/.local/lib/zelvo itself. Both come from
    the home's own file system, so only the mount tells them apart. The
    uninstall must leave both with all they hold, and say it did not fully
    complete."""
    if os.geteuid() != 0:
        raise Skip("mount namespaces need root")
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
    prefix = ["unshare", "--mount", "--propagation", "private", "--",
              "sh", "-c", binds + ' && shift 4 && exec "$@"', "sh",
              sources[".zelvo/mounted"], os.path.join(s.home, ".zelvo/mounted"),
              sources[".local/lib/zelvo"], os.path.join(s.home, ".local/lib/zelvo")]
    window = s.launch(prefix=prefix)
    # The app sees the bound directories; this test, outside, does not.
    check(os.stat("/proc/%d/root%s/.zelvo/mounted/keep" % (s.app.pid, s.home)).st_ino ==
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
    close_outcome_and_exit(s)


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
        # A case that hides /tmp from the app keeps the app's home and trace elsewhere.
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
