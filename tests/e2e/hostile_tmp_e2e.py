#!/usr/bin/env python3
"""End-to-end tests of the installer in a hostile /tmp: before the install is
pressed, the test plants entries at the status and script paths of the coming
seconds (/tmp/zelvo-install-<seconds>.status and .command, from one second
before the press to 30 after, so the press surely lands in a planted second):
links to a victim file outside /tmp, links to a file not there yet, hard links
to the victim, regular files holding "0\\n" (the code a careless installer
would take for success) or directories, planted by the app's own user or by
another (throwaway) user. The app runs as the test's user, or as a throwaway
user of its own, where the sticky /tmp stops it from replacing other users'
entries.

After the press, whatever was planted:
- the run goes ahead, without an alert, under a name nobody could foresee
  (zelvo-install-<seconds>-<16 random letters and digits>), which its terminal
  shows as its title;
- the victim keeps its bytes, mode, owner and inode, and no file is made
  through a link;
- success is never shown: the served script fails with code 3, so the run
  must end as failed(3);
- every planted entry is exactly as planted, and nothing the app made is left
  in /tmp.
Whatever fails, also on CTest's timeout, the planted entries and the throwaway
users are removed.

Runs as root to make the users; without root those cases skip (exit code 77).
The kernel's fs.protected_* settings are printed; the assertions hold whatever
they are (the app opens nothing in /tmp without O_EXCL or O_NOFOLLOW, and
replaces nothing but by rename).

Usage: hostile_tmp_e2e.py --app PATH CASE    (CASE: see CASES)
"""

import argparse
import collections
import contextlib
import os
import re
import signal
import socket
import stat
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "lib"))
from installer_e2e import PORT, Session, remote_script  # noqa: E402
import app_copy  # noqa: E402
import throwaway_user  # noqa: E402
from waiting import Failure, check, wait_for  # noqa: E402

TMP = "/tmp"
SKIP = 77  # CTest's SKIP_RETURN_CODE for these tests
SECONDS_BEFORE = 1
SECONDS_AFTER = 30
SCRIPT_EXIT = 3
VICTIM_TEXT = b"the victim's own line\nmust stay as it is\n"
VICTIM_MODE = 0o640
RUN_ENTRY = re.compile(r"^\.?zelvo-install-(-?\d+)(?:-[a-z0-9]{16})?\.(status|command)(\..*)?$")
FALLBACK_ID = re.compile(r"zelvo-install-(\d+)-[a-z0-9]{16}")

# kind: "link" (to the victim), "hardlink" (to the victim; only the app's own
# user, as fs.protected_hardlinks may forbid others), "zero" (a regular file
# holding "0\n"), "dir" (an empty directory) or "dangling" (a link to a file
# that does not exist yet, beside the victim: a careless writer would make it).
# where: the paths planted at every second. planter: "app" (the app's own user)
# or "other" (a throwaway user). app: "test" (the test's own user, root in CI) or
# "user" (a throwaway user).
Case = collections.namedtuple("Case", "kind where planter app")
BOTH = ("status", "command")

CASES = {
    # Anything at the status path...
    "own_links_at_both": Case("link", BOTH, "app", "test"),
    "own_zeros_at_both": Case("zero", BOTH, "app", "test"),
    "own_links_at_status": Case("link", ("status",), "app", "test"),
    "own_hardlinks_at_both": Case("hardlink", BOTH, "app", "test"),
    "other_links_at_both": Case("link", BOTH, "other", "test"),
    "other_zeros_at_both": Case("zero", BOTH, "other", "test"),
    "other_zeros_at_both_user_app": Case("zero", BOTH, "other", "user"),
    "other_dangling_links_at_both": Case("dangling", BOTH, "other", "test"),
    # ...or only at the script path, also where the app could replace it.
    "own_link_at_script": Case("link", ("command",), "app", "test"),
    "own_zero_at_script": Case("zero", ("command",), "app", "test"),
    "own_hardlink_at_script": Case("hardlink", ("command",), "app", "test"),
    "own_dangling_link_at_script": Case("dangling", ("command",), "app", "test"),
    "own_zero_at_script_user_app": Case("zero", ("command",), "app", "user"),
    "other_link_at_script": Case("link", ("command",), "other", "test"),
    "other_zero_at_script": Case("zero", ("command",), "other", "test"),
    "other_dirs_at_script": Case("dir", ("command",), "other", "test"),
    "other_link_at_script_user_app": Case("link", ("command",), "other", "user"),
    "other_zero_at_script_user_app": Case("zero", ("command",), "other", "user"),
}


def log(text):
    print(text, flush=True)


def sysctls():
    values = {}
    for name in ("protected_symlinks", "protected_regular", "protected_hardlinks"):
        try:
            with open("/proc/sys/fs/" + name) as f:
                values["fs." + name] = f.read().strip()
        except OSError:
            values["fs." + name] = "unknown"
    return values


def as_user(owner, action):
    """Runs `action` in a child with `owner`'s (uid, gid) and no other groups;
    in this process for None."""
    if owner is None:
        action()
        return
    pid = os.fork()
    if pid == 0:
        code = 1
        try:
            os.setgroups([])
            os.setgid(owner[1])
            os.setuid(owner[0])
            action()
            code = 0
        except BaseException as error:  # the child must never return
            sys.stderr.write("planting as uid %d failed: %s\n" % (owner[0], error))
        finally:
            os._exit(code)
    _, status = os.waitpid(pid, 0)
    check(os.waitstatus_to_exitcode(status) == 0, "planting as uid %d failed" % owner[0])


def entry_state(path, hardlink=False):
    """What identifies an entry and everything about it a writer could change;
    for a hard link not its link count and change time, which change as the
    other links come and go."""
    st = os.lstat(path)
    if stat.S_ISLNK(st.st_mode):
        data = os.readlink(path).encode()
    elif stat.S_ISDIR(st.st_mode):
        data = "/".join(sorted(os.listdir(path))).encode()
    else:
        fd = os.open(path, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK)
        try:
            data = b""
            while chunk := os.read(fd, 65536):
                data += chunk
        finally:
            os.close(fd)
    if hardlink:
        return (st.st_mode, st.st_uid, st.st_gid, st.st_ino, st.st_size, st.st_mtime_ns, data)
    return (st.st_mode, st.st_uid, st.st_gid, st.st_ino, st.st_nlink, st.st_size,
            st.st_mtime_ns, st.st_ctime_ns, data)


def run_entries(seconds):
    """The names in /tmp of any run file (and the script's temporary names) for
    the given seconds."""
    found = set()
    for name in os.listdir(TMP):
        match = RUN_ENTRY.match(name)
        if match and int(match.group(1)) in seconds:
            found.add(os.path.join(TMP, name))
    return found


class Planting:
    def __init__(self, case, victim, owner):
        self.case = case
        self.victim = victim
        self.owner = owner  # (uid, gid), or None for the test's own user
        self.seconds = range(0)
        self.paths = []
        self.states = {}

    def plant(self):
        def free_seconds():
            now = int(time.time())
            seconds = range(now - SECONDS_BEFORE, now + SECONDS_AFTER + 1)
            return None if run_entries(seconds) else seconds
        # Another run's files (of a test running beside this one outside CTest's
        # locks) would be taken for the app's: wait for them to go.
        self.seconds = wait_for("other runs' files in /tmp to go", free_seconds)
        paths = [os.path.join(TMP, "zelvo-install-%d.%s" % (second, ext))
                 for second in self.seconds for ext in self.case.where]
        self.paths = paths  # tidied from here on, even if planting fails halfway

        def make():
            for path in paths:
                if self.case.kind in ("link", "dangling"):
                    os.symlink(self.link_target(), path)
                elif self.case.kind == "hardlink":
                    os.link(self.victim, path)
                elif self.case.kind == "dir":
                    os.mkdir(path, 0o755)
                else:
                    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW,
                                 0o644)
                    try:
                        os.write(fd, b"0\n")
                    finally:
                        os.close(fd)
        as_user(self.owner, make)
        self.states = {path: self.state(path) for path in paths}

    def link_target(self):
        if self.case.kind == "dangling":
            return os.path.join(os.path.dirname(self.victim), "made-through-a-link")
        return self.victim

    def state(self, path):
        return entry_state(path, hardlink=self.case.kind == "hardlink")

    def tidy(self):
        for path in self.paths:
            try:
                if os.path.isdir(path) and not os.path.islink(path):
                    os.rmdir(path)
                else:
                    os.unlink(path)
            except FileNotFoundError:
                pass


def victim_state(path):
    """Its bytes, mode, owner, inode and last write (not its link count, which
    planted hard links raise)."""
    st = os.lstat(path)
    with open(path, "rb") as f:
        return (stat.S_IFMT(st.st_mode), stat.S_IMODE(st.st_mode), st.st_uid, st.st_gid,
                st.st_ino, st.st_mtime_ns, f.read())


def port_free():
    probe = socket.socket()
    try:
        return probe.connect_ex(("127.0.0.1", PORT)) != 0
    finally:
        probe.close()


def press_install(s, window):
    """Presses Return on the install form; returns a mark of what the window
    had announced before."""
    s.shown.wait_state("idle")
    mark = s.shown.mark()
    s.key(window, "Return")
    return mark


def launch_alert_or_run(s, mark):
    """Waits for the launch alert or a run to start since `mark`; returns the
    alert, or None for a run."""
    def outcome():
        alert = s.shown.alert()
        if alert is not None:
            return alert
        return "run" if s.shown.states(mark) else None
    found = s.driver.wait("the launch alert or a run", outcome)
    return None if found == "run" else found


def expect_runs(s, mark, marker):
    """The run goes ahead under an unforeseeable name; returns its install ID."""
    alert = launch_alert_or_run(s, mark)
    check(alert is None, "the run did not start: %r" % (alert,))
    # The run's terminal carries its install ID in its title.
    install_id = wait_for("the run's terminal", lambda: list(s.terminal_windows().values()))
    check(len(install_id) == 1, "terminals: %r" % install_id)
    s.install_ids.add(install_id[0])
    check(FALLBACK_ID.fullmatch(install_id[0]), "the run's name: %r" % install_id[0])
    ended = s.shown.wait_state(lambda state: state != "installing", "the run to end")
    check(ended == "failed(%d)" % SCRIPT_EXIT, "the run ended as %r" % ended)
    check(s.shown.states(mark) == ["installing", ended],
          "forms announced: %r" % s.shown.states(mark))
    check(os.path.exists(marker), "the served script did not run")
    return install_id[0]


def run_case(name, case):
    log("case %s: %s planted by %s at %s; app as %s; %s" % (
        name, case.kind, case.planter, "+".join(case.where), case.app,
        ", ".join("%s=%s" % kv for kv in sysctls().items())))
    if not throwaway_user.can_create() and (case.planter == "other" or case.app == "user"):
        log("SKIP: a throwaway user needs root (this test runs as uid %d)" % os.geteuid())
        return SKIP
    with contextlib.ExitStack() as users:
        def create():
            user = users.enter_context(throwaway_user.ThrowawayUser())
            return user.uid, user.gid
        app_user = create() if case.app == "user" else None
        other = create() if case.planter == "other" else None
        run_session(case, app_user, other)
    return 0


def run_session(case, app_user, other):
    s = Session(APP)
    planting = None
    try:
        s.app_user = app_user
        victim = os.path.join(s.home, "victim.txt")
        with open(victim, "wb") as f:
            f.write(VICTIM_TEXT)
        os.chmod(victim, VICTIM_MODE)
        if app_user is not None:
            for path in (s.root, s.home, s.runtime, victim):
                os.chown(path, *app_user)
            # The user may not reach the build (a clone in a 0700 home).
            s.app_path = app_copy.make(APP, s.root)
        before = victim_state(victim)

        marker = os.path.join(s.root, "remote-ran")
        s.start_display()
        # Another server on the port (a test beside this one outside CTest's
        # locks) would answer in its place.
        wait_for("port %d to be free" % PORT, port_free)
        s.start_server(remote_script(marker, SCRIPT_EXIT))
        window = s.launch()
        planting = Planting(case, victim, other if case.planter == "other" else app_user)
        planting.plant()
        s.planted.update(planting.paths)
        mark = press_install(s, window)
        install_id = expect_runs(s, mark, marker)
        run_second = int(FALLBACK_ID.fullmatch(install_id).group(1))
        check(run_second in planting.seconds,
              "the run's second %d is outside the planted ones" % run_second)
        run_files = [os.path.join(TMP, "%s.%s" % (install_id, ext))
                     for ext in ("status", "command")]
        # The script removes itself just after writing its status.
        wait_for("the run's files to go",
                 lambda: not any(os.path.lexists(p) for p in run_files))

        check(victim_state(victim) == before, "the victim changed")
        if case.kind == "dangling":
            check(not os.path.lexists(planting.link_target()),
                  "%s was made through a link" % planting.link_target())
        check("succeeded" not in s.shown.states(), "success was shown")
        for path in planting.paths:
            check(os.path.lexists(path), "%s was removed" % path)
            check(planting.state(path) == planting.states[path], "%s was changed" % path)
        left = run_entries(planting.seconds) - set(planting.paths)
        check(not left, "left behind in /tmp: %s" % sorted(left))

        s.key(window, "ctrl+q")
        # The run failed as its script did: status 3.
        check(s.wait_app_exit() == 3, "quit ended with status %d, not 3" % s.app.returncode)
        log("planted %d entries over seconds %d..%d; ran as %s, failed(%d); victim "
            "unchanged; every planted entry untouched" % (
                len(planting.paths), planting.seconds[0], planting.seconds[-1], install_id,
                SCRIPT_EXIT))
    except BaseException:
        s.dump()
        raise
    finally:
        s.close()
        if planting is not None:
            planting.tidy()
    check(not s.left_behind, "left behind after the test: %s" % ", ".join(s.left_behind))


APP = None


def main():
    global APP
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    APP = os.path.abspath(args.app)
    # CTest ends a test past its timeout with SIGTERM: leave through the
    # `finally` blocks, so that the planted entries go too.
    signal.signal(signal.SIGTERM, lambda signum, frame: sys.exit(128 + signum))
    try:
        code = run_case(args.case, CASES[args.case])
    except Failure as failure:
        print("FAIL: %s" % failure, file=sys.stderr)
        return 1
    if code == 0:
        print("PASS")
    return code


if __name__ == "__main__":
    sys.exit(main())
