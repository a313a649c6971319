"""An unprivileged system user that exists for one test only.

The end-to-end tests run as root, and root ignores file permissions, so a test
that needs "cannot write" or "cannot delete" runs the program as this user:

    import throwaway_user                  # with tests/e2e/lib on sys.path
    if not throwaway_user.can_create():
        ...skip: only root can add a user
    with throwaway_user.ThrowawayUser() as user:
        subprocess.run([*user.drop_privileges(), "id"])
        os.chown(path, user.uid, user.gid)

The name is unique (a random suffix), so tests running in parallel never share
a user. Leaving the `with` block, also through an exception or SIGTERM, ends
every process still running as the user and deletes the user and its group
(only a SIGKILL of the test leaves the user behind: `zelvo-e2e-` and eight hex
digits). The user has no home directory and no login shell.
"""

import os
import pwd
import secrets
import shutil
import signal
import subprocess
import time

PREFIX = "zelvo-e2e-"


class UserError(Exception):
    pass


def can_create():
    return os.geteuid() == 0


def _processes_of(uid):
    """Process IDs whose real or effective user is `uid`."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/status" % entry) as f:
                for line in f:
                    # A zombie is past signals; its parent (or init) reaps it.
                    if line.startswith("State:") and line.split()[1] in ("Z", "X"):
                        break
                    if line.startswith("Uid:"):
                        real, effective = line.split()[1:3]
                        if uid in (int(real), int(effective)):
                            found.append(int(entry))
                        break
        except (FileNotFoundError, ProcessLookupError, PermissionError):
            continue
    return found


class ThrowawayUser:
    def __init__(self):
        self.name = PREFIX + secrets.token_hex(4)
        self.uid = None
        self.gid = None
        self._previous_sigterm = None

    def __enter__(self):
        if not can_create():
            raise UserError("only root can add a user")
        # A test stopped with SIGTERM leaves through the `finally` blocks, so
        # that the user goes with it.
        self._previous_sigterm = signal.signal(signal.SIGTERM, _raise_exit)
        try:
            subprocess.run(["useradd", "--system", "--user-group", "--no-create-home",
                            "--home-dir", "/nonexistent", "--shell", "/usr/sbin/nologin",
                            self.name], check=True, capture_output=True, text=True)
        except subprocess.CalledProcessError as error:
            signal.signal(signal.SIGTERM, self._previous_sigterm)
            raise UserError("useradd %s failed: %s" % (self.name, error.stderr.strip()))
        entry = pwd.getpwnam(self.name)
        self.uid, self.gid = entry.pw_uid, entry.pw_gid
        return self

    def __exit__(self, *exc):
        self.remove()
        signal.signal(signal.SIGTERM, self._previous_sigterm)

    def drop_privileges(self):
        """A command prefix that runs what follows as this user, with no
        supplementary groups; the environment is kept."""
        return ["setpriv", "--reuid", str(self.uid), "--regid", str(self.gid), "--clear-groups",
                "--"]

    def remove(self):
        if self.uid is None:
            return
        # Whatever the test started as the user and left running: only this
        # user's processes, one by one, until none is left.
        deadline = time.monotonic() + 10
        while True:
            pids = _processes_of(self.uid)
            if not pids or time.monotonic() > deadline:
                break
            for pid in pids:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            time.sleep(0.05)
        self._remove_runtime_fallback()
        result = subprocess.run(["userdel", self.name], capture_output=True, text=True)
        if result.returncode != 0:
            # Busy only with zombies that nobody has reaped yet (a container's
            # init may never do it): nothing of the user can run any more.
            result = subprocess.run(["userdel", "--force", self.name], capture_output=True,
                                    text=True)
        if result.returncode != 0:
            raise UserError("userdel %s failed: %s" % (self.name, result.stderr.strip()))
        self.uid = None


    def _remove_runtime_fallback(self):
        # Without $XDG_RUNTIME_DIR, Qt makes "runtime-<user>" in the temporary
        # directory for a program run as the user; it goes with the user.
        for base in {os.environ.get("TMPDIR") or "/tmp", "/tmp"}:
            path = os.path.join(base, "runtime-" + self.name)
            try:
                if os.lstat(path).st_uid == self.uid:
                    shutil.rmtree(path, ignore_errors=True)
            except FileNotFoundError:
                pass


def _raise_exit(signum, frame):
    raise SystemExit(128 + signum)
