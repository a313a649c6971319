#!/usr/bin/env python3
"""End-to-end tests of the installer: the real program on its own Xvfb display
(no window manager), driven through X11 with xdotool, running its generated
script in a real xterm against a local HTTPS server on 127.0.0.1:7443 whose
self-signed certificate the test makes and trusts through CURL_CA_BUNDLE.

The program must be built with ZELVO_INSTALL_SCRIPT_HOST=localhost. It runs
with HOME pointed at a temporary home. What its window shows (the install
button's form, the forms it announces, alerts and their texts) is read over
AT-SPI, as a screen reader reads it, on a private bus of the test's own
(tests/e2e/lib/a11y_bus.py, installer_window.py); the keys the tests are about
go through X11 (xdotool).

Usage: installer_e2e.py --app PATH CASE    (CASE: see CASES at the end)
Needs a python3 with pyatspi (Debian's /usr/bin/python3).

Every wait polls with a deadline; nothing relies on a fixed sleep.
"""

import argparse
import os
import pwd
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(HERE, "lib"))
from waiting import TIMEOUT, Failure, check, wait_for  # noqa: E402

PORT = 7443
SCRIPT_PATH = "zelvo/install-zelvo-app-dov.sh"
WINDOW_TITLE = "Zelvo Installer"
UNINSTALL_QUESTION = "Uninstall Zelvo CLI?"
IDLE_TITLE = "Install Zelvo Mac App"
SUCCESS_TITLE = "Install succeeded · click to quit"
# The second's own name, or the unforeseeable one a run gets when that is taken.
INSTALL_ID = re.compile(r"zelvo-install-\d+(?:-[a-z0-9]{16})?")
# What the app makes in /tmp and its runtime directory: a run's files (and the
# script's auxiliary name while it is written) and run channels. The tests' own
# directories there (zelvo-e2e-*, zelvo-platform-e2e-*, zelvo-demo-*) are not.
APP_ENTRY = re.compile(r"^\.?zelvo-(install|run)-")
# Terminals whose windows belong to a server on the session bus, or to the one
# process of the program that registers there (GNOME Console, Tilix).
SESSION_BUS_TERMINALS = ("gnome-terminal", "kgx", "tilix")
# Terminals that keep a window whose program has ended, read-only, until the user
# closes it: GNOME Console 43 ("Read Only — Command exited"). "Click to quit"
# ends the run's wrapper there; its window stays.
KEEPS_ENDED_WINDOWS = ("kgx",)
SKIP = 77  # CTest's SKIP_RETURN_CODE
# Generous: only to end a hung test, never to measure anything.


class Session:
    """One test's world: a display, a temporary home, maybe a server, the app."""

    def __init__(self, app):
        self.app_path = app
        self.root = tempfile.mkdtemp(prefix="zelvo-e2e-")
        self.home = os.path.join(self.root, "home")
        os.makedirs(self.home)
        self.runtime = os.path.join(self.root, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        self.display = None
        self.server = None
        self.app = None
        self.cert = None
        self.install_ids = set()
        self._xvfb = None
        # What the window shows, over AT-SPI: the reader, and the private bus it
        # and the app share (a subclass may bring its own bus and driver).
        self.driver = None
        self.shown = None
        self.a11y_bus = None
        # (uid, gid) to run the app as, without supplementary groups; None: as the test.
        self.app_user = None
        # The run's terminal ($TERMINAL).
        self.terminal = "xterm"
        # Whether the test starts runs in the shared /tmp (such tests take turns,
        # CTest's lock https7443): then nothing new there named zelvo-* may stay
        # after it. Other tests answer only for their own runtime directory and
        # install IDs. Paths the test itself planted are not the app's to remove.
        self.runs_in_tmp = False
        self.planted = set()
        self.tmp_before = set(self._zelvo_entries("/tmp"))
        self.left_behind = []
        # Run as root, the uninstall works only in root's own home directory:
        # when set, an app run as root gets a mount namespace of its own in
        # which this test's home is bound onto root's home, its HOME.
        self.home_as_roots = False

    def roots_home_bound(self):
        """Whether the app sees this test's home as root's own home."""
        return self.home_as_roots and os.geteuid() == 0 and self.app_user is None

    def app_home(self):
        """The home directory as the app names it (its HOME)."""
        return pwd.getpwuid(0).pw_dir if self.roots_home_bound() else self.home

    # --- the world ---

    def start_display(self):
        import xvfb  # tests/e2e/lib

        self._xvfb = xvfb.start()
        self.display = self._xvfb.display
        self.start_reader()

    def start_reader(self):
        """Reads the window over AT-SPI on a bus of this test's own, which the
        app reaches also as another user or in a mount namespace of its own."""
        import importlib.util

        import a11y_bus  # tests/e2e/lib
        import atspi
        import installer_window

        if self.driver is None:
            # Not imported here: pyatspi connects to its bus on import.
            if importlib.util.find_spec("pyatspi") is None:
                raise Failure("pyatspi is missing for %s: run the tests with Debian's "
                              "/usr/bin/python3 and python3-pyatspi" % sys.executable)
            self.a11y_bus = a11y_bus.start(
                self.root, log=open(os.path.join(self.root, "bus.log"), "w"),
                # A terminal whose windows come from a server that the session bus
                # starts gets it started there, on the display.
                session_services=self.terminal in SESSION_BUS_TERMINALS,
                env={**os.environ, "DISPLAY": self.display})
            os.environ.update(self.a11y_bus.env())
            self.driver = atspi.Driver()
        self.shown = installer_window.InstallerWindow(self.driver, self.check_app_running)

    def start_server(self, script_text):
        """Serves `script_text` at the install script's path over HTTPS."""
        self.runs_in_tmp = True
        served = os.path.join(self.root, "served")
        os.makedirs(os.path.join(served, os.path.dirname(SCRIPT_PATH)))
        with open(os.path.join(served, SCRIPT_PATH), "w") as f:
            f.write(script_text)
        cert_dir = os.path.join(self.root, "cert")
        os.makedirs(cert_dir)
        subprocess.run([os.path.join(SOURCE_DIR, "tests/support/make_cert.sh"), cert_dir],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.cert = os.path.join(cert_dir, "cert.pem")
        key = os.path.join(cert_dir, "key.pem")
        self.server = subprocess.Popen(
            [sys.executable, os.path.join(SOURCE_DIR, "tests/support/https_server.py"),
             "--dir", served, "--cert", self.cert, "--key", key,
             "--port", str(PORT), "--host", "127.0.0.1"],
            stdout=subprocess.PIPE, stderr=open(os.path.join(self.root, "server.log"), "w"),
            text=True)
        line = self.server.stdout.readline().strip()
        check(line == "READY %d" % PORT, "the HTTPS server did not start: %r" % line)

    def start_app(self, prefix=(), env_overrides=None):
        """Starts the app; `prefix` is a command line put in front of it (it must
        end by executing the app, so that the process is the app's), and
        `env_overrides` replaces variables of its environment (None removes one)."""
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "DISPLAY": self.display,
            "HOME": self.home,
            "TERMINAL": self.terminal,
            "LANG": "C.UTF-8",
            "LANGUAGE": "en_US",
            "XDG_RUNTIME_DIR": self.runtime,
            "QT_QPA_PLATFORM": "xcb",
        }
        if self.a11y_bus is not None:
            # Where it finds the accessibility bus, as on a desktop.
            env["DBUS_SESSION_BUS_ADDRESS"] = self.a11y_bus.address
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        # The trusted certificate, also for the curl that the terminal runs.
        env["CURL_CA_BUNDLE"] = self.cert or os.path.join(self.root, "no-cert.pem")
        for name, value in (env_overrides or {}).items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        self.app_log = open(os.path.join(self.root, "app.log"), "w")
        user = {}
        if self.app_user is not None:
            user = {"user": self.app_user[0], "group": self.app_user[1], "extra_groups": []}
        if self.roots_home_bound():
            env["HOME"] = self.app_home()
            prefix = ["unshare", "--mount", "--propagation", "private", "--", "sh", "-c",
                      'mount --bind "$1" "$2" && shift 2 && exec "$@"', "sh",
                      self.home, self.app_home(), *prefix]
        if self.terminal in SESSION_BUS_TERMINALS and self.a11y_bus is None:
            # Its windows come from a server that the session bus starts, with
            # the bus's environment: the bus starts with the display set.
            prefix = ["dbus-run-session", "--", *prefix]
        self.app = subprocess.Popen([*prefix, self.app_path], env=env, cwd=self.root,
                                    stdout=self.app_log, stderr=subprocess.STDOUT,
                                    start_new_session=True, **user)

    def close(self):
        if self.app is not None and self.app.poll() is None:
            # Ended as a desktop ends it, so that it may tidy up; then for good.
            os.killpg(self.app.pid, signal.SIGTERM)
            try:
                self.app.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.app.pid, signal.SIGKILL)
                self.app.wait()
        if self.server is not None:
            self.server.kill()
            self.server.wait()
        # Gone with the display: the xterms, which outlive the app.
        if self._xvfb is not None:
            # Every run whose terminal showed, also those a failed test did not get to see.
            try:
                self.install_ids.update(self.terminal_windows().values())
            except Failure:
                pass
            self._xvfb.stop()
        # With the bus go the registry and the reader's listeners. (Nothing is
        # asked of the registry once the display is gone: it cannot start without.)
        if self.a11y_bus is not None:
            self.a11y_bus.stop()
        # Nothing of a run outlives the app but its terminal (gone with the
        # display now) and the script while that runs: what is left after a
        # moment is left for good. Noted for the driver, then tidied.
        try:
            wait_for("the runs' files and channels to go", lambda: not self.leftovers(),
                     timeout=10)
        except Failure:
            self.left_behind = sorted(self.leftovers())
        for path in self.left_behind:
            if os.path.isdir(path) and not os.path.islink(path):
                shutil.rmtree(path, ignore_errors=True)
            else:
                try:
                    os.remove(path)
                except OSError:
                    pass
        for install_id in self.install_ids:
            for ext in (".command", ".status"):
                try:
                    os.remove(os.path.join("/tmp", install_id + ext))
                except FileNotFoundError:
                    pass
        shutil.rmtree(self.root, ignore_errors=True)

    @staticmethod
    def _zelvo_entries(directory):
        try:
            names = os.listdir(directory)
        except OSError:
            return []
        return [os.path.join(directory, name) for name in names if APP_ENTRY.match(name)]

    def leftovers(self):
        """The app's entries in /tmp and the runtime directory (`find /tmp
        $XDG_RUNTIME_DIR -name 'zelvo-*'` less the tests' own directories; top
        level: everything the app makes is there), less what the test planted."""
        found = set(self._zelvo_entries(self.runtime))
        for path in self._zelvo_entries("/tmp"):
            if path in self.tmp_before:
                continue
            name = os.path.basename(path)
            if self.runs_in_tmp or any(name.startswith(i + ".") or name.startswith(i + "-")
                                       for i in self.install_ids):
                found.add(path)
        return found - self.planted

    def dump(self):
        """What a failed test needs to be understood."""
        for name in ("app.log", "server.log", "bus.log"):
            path = os.path.join(self.root, name)
            if os.path.exists(path):
                with open(path, errors="replace") as f:
                    sys.stderr.write("--- %s\n%s" % (name, f.read()))
        if self.a11y_bus is not None and self.shown is not None:
            sys.stderr.write("--- the forms the button announced: %r\n" % self.shown.states())

    def check_app_running(self):
        if self.app.poll() is not None:
            raise Failure("the application ended early with status %d" % self.app.returncode)

    def wait_app_exit(self):
        try:
            return self.app.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("the application did not end")

    # --- X11 ---

    def xdotool(self, *args, check_rc=True):
        result = subprocess.run(["xdotool", *args], env={**os.environ, "DISPLAY": self.display},
                                capture_output=True, text=True, timeout=TIMEOUT)
        if check_rc and result.returncode != 0:
            raise Failure("xdotool %s failed: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def windows(self, name_regex, visible=True):
        args = ["search"] + (["--onlyvisible"] if visible else []) + ["--name", name_regex]
        return self.xdotool(*args, check_rc=False).split()

    def geometry(self, window):
        out = self.xdotool("getwindowgeometry", "--shell", window, check_rc=False)
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        if not values:
            return None
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def titled_windows(self):
        return [(w, self.geometry(w)) for w in self.windows("^%s$" % WINDOW_TITLE)]

    def main_window(self):
        def find():
            for window, geometry in self.titled_windows():
                if geometry and geometry[2:] == (520, 520):
                    return window
            return None
        return wait_for("the installer's window", find)

    def alert_window(self):
        def find():
            self.check_app_running()
            for window, geometry in self.titled_windows():
                if geometry and geometry[2:] != (520, 520):
                    return window
            return None
        return wait_for("an alert window", find)

    def focus(self, window):
        def focused():
            self.xdotool("windowfocus", window, check_rc=False)
            return self.xdotool("getwindowfocus", check_rc=False).strip() == window
        wait_for("the focus on window %s" % window, focused, interval=0.1)

    def key(self, window, *keys):
        self.focus(window)
        self.xdotool("key", *keys)

    def click(self, x, y):
        self.xdotool("mousemove", "--sync", str(x), str(y))
        self.xdotool("click", "1")

    def click_button(self):
        """Clicks the middle of the install button, wherever it is read to be."""
        self.click(*self.shown.button_center())

    def terminal_windows(self):
        """{window: install ID} of every terminal titled with an install ID."""
        found = {}
        for window in self.windows("zelvo-install-", visible=False):
            name = self.xdotool("getwindowname", window, check_rc=False).strip()
            match = INSTALL_ID.search(name)
            if match:
                found[window] = match.group(0)
        return found

    # --- steps shared by the cases ---

    def launch(self, **start_args):
        self.start_app(**start_args)
        self.shown.wait_state("idle")
        window = self.main_window()
        self.focus(window)
        return window

    def start_run(self, window):
        """Presses Return on the install form; returns the run's install ID, which
        its terminal shows as its title."""
        self.shown.wait_state("idle")
        before = set(self.terminal_windows().values())
        mark = self.shown.mark()
        self.key(window, "Return")
        self.shown.wait_announced("installing", mark, "the run to start")
        new = wait_for("a terminal titled with a new install ID",
                       lambda: set(self.terminal_windows().values()) - before)
        check(len(new) == 1, "new terminals: %r" % new)
        install_id = new.pop()
        self.install_ids.add(install_id)
        self.runs_in_tmp = True
        return install_id

    def start_held_run(self, exit_code=0):
        """Shows the window and starts a run whose remote script runs until the
        test creates the returned gate, then exits with `exit_code`. Returns
        (window, install ID, gate) once the remote script runs."""
        marker = os.path.join(self.root, "remote-running")
        gate = os.path.join(self.root, "remote-may-end")
        self.start_display()
        self.start_server(held_remote_script(marker, gate, exit_code))
        window = self.launch()
        install_id = self.start_run(window)
        wait_for("the remote script to run", lambda: os.path.exists(marker))
        return window, install_id, gate

    def check_run_files_gone(self, install_id):
        for ext in (".command", ".status"):
            path = os.path.join("/tmp", install_id + ext)
            check(not os.path.lexists(path), "%s was left behind" % path)


def wrapper_processes(install_id):
    """The shells that run the run's wrapper: /bin/bash <channel>/wrapper
    <channel> /tmp/<install ID>.command (the terminal's own command line holds
    the same words after its options)."""
    script = os.path.join("/tmp", install_id + ".command").encode()
    found = []
    for pid in os.listdir("/proc"):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                args = f.read().split(b"\0")
            if args[0] == b"/bin/bash" and args[1].endswith(b"/wrapper") and script in args:
                found.append(int(pid))
        except (FileNotFoundError, ProcessLookupError, PermissionError, NotADirectoryError):
            pass
    return found


def held_remote_script(marker, gate, exit_code):
    """Runs until the test creates `gate`, then exits with `exit_code`."""
    return ("#!/bin/bash\n"
            "echo running > '%s'\n"
            "while [ ! -e '%s' ]; do sleep 0.05; done\n"
            "exit %d\n" % (marker, gate, exit_code))


def remote_script(marker, exit_code, size=0):
    """A script that leaves `marker` as its last step and exits with
    `exit_code`; comment lines ahead of that make it at least `size` bytes."""
    head = "#!/bin/bash\necho 'remote installation script running'\n"
    tail = "echo ran > '%s'\nexit %d\n" % (marker, exit_code)
    line = "# " + "x" * 77 + "\n"
    padding = line * max(0, -(-(size - len(head) - len(tail)) // len(line)))
    return head + padding + tail


# --- the cases ---

def case_install_succeeds(s):
    install_succeeds(s, 0)


def case_large_script_succeeds(s):
    # Well past the 128 KiB one argument may hold on Linux.
    install_succeeds(s, 200 * 1024)


def install_succeeds(s, size):
    marker = os.path.join(s.root, "remote-ran")
    s.start_display()
    script = remote_script(marker, 0, size)
    check(len(script) >= size, "the served script has only %d bytes" % len(script))
    s.start_server(script)
    window = s.launch()
    install_id = s.start_run(window)
    wait_for("the remote script to run", lambda: os.path.exists(marker))
    s.shown.wait_state("succeeded")
    check(s.shown.states() == ["installing", "succeeded"],
          "forms announced: %r" % s.shown.states())
    # The script has ended, the terminal stays open until the installer closes it.
    check(install_id in s.terminal_windows().values(), "the terminal closed by itself")
    # Another program's window that names the run is none of the installer's business.
    bystander = subprocess.Popen(["xterm", "-T", "notes about %s.command" % install_id, "-e",
                                  "sleep", "600"], env={**os.environ, "DISPLAY": s.display},
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
    try:
        wait_for("the bystander's window", lambda: s.windows("^notes about "))
        if s.terminal in KEEPS_ENDED_WINDOWS:
            check(wrapper_processes(install_id), "no wrapper of %s runs" % install_id)

        s.key(window, "Return")
        check(s.wait_app_exit() == 0, "the application ended with status %d" % s.app.returncode)
        # A good run leaves nothing of the installer's on standard error.
        with open(os.path.join(s.root, "app.log"), errors="replace") as f:
            logged = [line for line in f if line.startswith("zelvo-installer:")]
        check(not logged, "logged on a good run: %r" % logged)
        if s.terminal in KEEPS_ENDED_WINDOWS:
            wait_for("the wrapper of %s to end" % install_id,
                     lambda: not wrapper_processes(install_id))
        else:
            wait_for("the terminal of %s to close" % install_id,
                     lambda: install_id not in [i for w, i in s.terminal_windows().items()
                                                if w not in s.windows("^notes about ")])
        check(bystander.poll() is None and s.windows("^notes about "),
              "another program's window was closed")
    finally:
        bystander.kill()
        bystander.wait()
    s.check_run_files_gone(install_id)


def case_install_fails_then_retries(s):
    marker = os.path.join(s.root, "remote-ran")
    s.start_display()
    s.start_server(remote_script(marker, 3))
    window = s.launch()
    install_id = s.start_run(window)
    wait_for("the remote script to run", lambda: os.path.exists(marker))
    s.shown.wait_state("failed(3)")
    s.check_run_files_gone(install_id)

    # Return does nothing in the failed form; a click on the button retries.
    # The application handles X events in order, and the uninstall shortcut
    # after them shows its alert only once both were handled: the forms
    # announced in between must be the retry's idle alone (a Return that
    # retried would let the click start a new run).
    center = s.shown.button_center()
    mark = s.shown.mark()
    s.key(window, "Return")
    s.click(*center)
    alert, barrier = confirm_uninstall_shown(s, window)
    states = s.shown.states(mark, barrier)
    check(states == ["idle"], "forms after Return and the click: %r" % states)
    s.key(alert, "Escape")
    s.shown.wait_no_alert()
    check(s.shown.state() == "idle", "the button shows %r" % s.shown.state())
    # The failed run's terminal stays; no new run started.
    check(list(s.terminal_windows().values()) == [install_id],
          "terminals: %r" % s.terminal_windows())
    check(len(s.install_ids) == 1, "another run started")

    s.key(window, "ctrl+q")
    # The last run failed, even after the retry's form.
    check(s.wait_app_exit() == 3, "quit ended with status %d" % s.app.returncode)


def case_server_down_fails(s):
    probe = socket.socket()
    try:
        check(probe.connect_ex(("127.0.0.1", PORT)) != 0,
              "something listens on 127.0.0.1:%d; the test needs the port free" % PORT)
    finally:
        probe.close()
    s.start_display()
    window = s.launch()
    install_id = s.start_run(window)
    failed = s.shown.wait_state(lambda state: state.startswith("failed("), "the run to fail")
    check(failed != "failed(0)", "failed with code 0")
    check("succeeded" not in s.shown.states(), "success was shown")
    s.check_run_files_gone(install_id)
    s.key(window, "ctrl+q")
    # The last run failed.
    check(s.wait_app_exit() == 3, "quit ended with status %d" % s.app.returncode)


REMOVED = [".local/bin/zelvo", ".local/bin/plimo", ".local/bin/trubex", ".local/lib/zelvo",
           "Library/LaunchAgents/com.zelvo-cli.daemon.plist", ".zelvo"]
KEPT = [".local/bin/other", ".local/lib/zelvo2", "Library/LaunchAgents/other.plist", "notes.txt"]


def install_fake_product(s):
    """A home with everything the uninstaller removes; the tool logs its calls."""
    tool_log = os.path.join(s.root, "tool.log")
    for d in (".local/bin", ".local/lib/zelvo/sub", "Library/LaunchAgents", ".zelvo/cache"):
        os.makedirs(os.path.join(s.home, d), exist_ok=True)
    tool = os.path.join(s.home, ".local/bin/zelvo")
    with open(tool, "w") as f:
        f.write("#!/bin/sh\necho \"zelvo $*\" >> '%s'\n" % tool_log)
    os.chmod(tool, 0o755)
    for name in (".local/bin/plimo", ".local/bin/trubex", ".local/lib/zelvo/sub/lib.so",
                 "Library/LaunchAgents/com.zelvo-cli.daemon.plist", ".zelvo/cache/token"):
        with open(os.path.join(s.home, name), "w") as f:
            f.write("x")
    for name in KEPT:
        os.makedirs(os.path.join(s.home, os.path.dirname(name)), exist_ok=True)
        with open(os.path.join(s.home, name), "w") as f:
            f.write("keep")
    return tool_log


def confirm_uninstall_shown(s, window):
    """Presses the uninstall shortcut; returns the confirmation's window and a
    mark of what the window had announced by the time it showed."""
    s.key(window, "ctrl+alt+BackSpace")
    alert = s.shown.wait_alert(re.escape(UNINSTALL_QUESTION))
    check(alert.buttons == ["Uninstall", "Cancel"], "the confirmation's buttons: %r" % (alert,))
    return s.alert_window(), s.shown.mark()


def check_uninstalled(s, tool_log, left=()):
    """After an uninstall: the daemon was stopped once, the removal list is gone
    but for the names in `left`, and what is not the product's stays."""
    with open(tool_log) as f:
        check(f.read() == "zelvo daemon stop\n", "the daemon was not stopped once")
    for name in REMOVED:
        if name not in left:
            check(not os.path.lexists(os.path.join(s.home, name)), name + " is still there")
    for name in KEPT:
        check(os.path.exists(os.path.join(s.home, name)), name + " was removed")


def close_outcome_and_exit(s, status=0):
    """Dismisses the uninstall's outcome alert; the application then ends with
    `status` (0: everything removed, 5: not everything)."""
    result = s.alert_window()
    s.key(result, "Return")
    check(s.wait_app_exit() == status, "the application ended with status %d, not %d" % (
        s.app.returncode, status))


def case_uninstall_confirmed(s):
    s.home_as_roots = True
    tool_log = install_fake_product(s)
    s.start_display()
    window = s.launch()
    alert, _ = confirm_uninstall_shown(s, window)
    s.key(alert, "Return")
    s.shown.wait_alert("Uninstall complete")
    check_uninstalled(s, tool_log)
    close_outcome_and_exit(s)


def case_uninstall_escape_changes_nothing(s):
    s.home_as_roots = True
    tool_log = install_fake_product(s)
    s.start_display()
    window = s.launch()
    for _ in range(2):  # cancelled, the command can be chosen again
        alert, _ = confirm_uninstall_shown(s, window)
        s.key(alert, "Escape")
        s.shown.wait_no_alert()
        wait_for("the alert to go", lambda: not [w for w, g in s.titled_windows()
                                                 if g and g[2:] != (520, 520)])
    for name in REMOVED + KEPT:
        check(os.path.lexists(os.path.join(s.home, name)), name + " was removed")
    check(not os.path.exists(tool_log), "the tool was run")
    check(s.shown.alert() is None, "an alert is up: %r" % (s.shown.alert(),))
    s.key(window, "ctrl+q")
    check(s.wait_app_exit() == 0, "quit ended with status %d" % s.app.returncode)


CASES = {
    "install_succeeds": case_install_succeeds,
    "large_script_succeeds": case_large_script_succeeds,
    "install_fails_then_retries": case_install_fails_then_retries,
    "server_down_fails": case_server_down_fails,
    "uninstall_confirmed": case_uninstall_confirmed,
    "uninstall_escape_changes_nothing": case_uninstall_escape_changes_nothing,
}


def run_in_session(session, body, verbose=False):
    """Runs `body(session)` and closes the session; on a failure shows what the
    session saw (logs, the forms the window announced). Returns the driver's exit status."""
    try:
        body(session)
    except Failure as failure:
        session.dump()
        print("FAIL: %s" % failure, file=sys.stderr)
        return 1
    except BaseException:
        session.dump()
        raise
    else:
        if verbose:
            session.dump()
    finally:
        session.close()
    if session.left_behind:
        print("FAIL: left behind after the test: %s" % ", ".join(session.left_behind),
              file=sys.stderr)
        return 1
    print("PASS")
    return 0


def driver_arguments(cases):
    """The command line of a driver: --app PATH [--verbose] CASE."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--verbose", action="store_true", help="show the logs also on success")
    parser.add_argument("--terminal", default="xterm", help="the run's terminal ($TERMINAL)")
    parser.add_argument("case", choices=sorted(cases))
    return parser.parse_args()


def main():
    args = driver_arguments(CASES)
    if not shutil.which(args.terminal):
        print("SKIP: the terminal %s is not installed" % args.terminal)
        return SKIP
    session = Session(os.path.abspath(args.app))
    session.terminal = args.terminal
    return run_in_session(session, CASES[args.case], args.verbose)


if __name__ == "__main__":
    sys.exit(main())
