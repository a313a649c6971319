#!/usr/bin/env python3
"""End-to-end tests of the installer read and driven the way a screen reader
does: over AT-SPI (tests/e2e/lib/atspi.py), in a private D-Bus session with
its own accessibility bus, on one of three desktops:

  x11       a bare Xvfb, as the other end-to-end tests;
  openbox   Xvfb with the openbox window manager;
  wayland   a headless weston with Xwayland; the app runs on Qt's Wayland
            plugin, the run's terminal (xterm) through Xwayland, or with
            --terminal foot, foot as a Wayland client of its own.

The window is found by its accessible name, its texts and the install button
are read as a screen reader reads them (names, roles, states and the events
that announce their changes), the button is pressed by its action, the menu
opened by the window's show-menu action, and alerts are read and answered by
their buttons. The terminal's window is
watched on the X server (Xvfb or Xwayland) with xdotool, as in installer_e2e;
foot's window is watched from weston's side: weston logs the requests of its
clients (its "proto" log scope), where a window is an xdg_toplevel that gets
its title and is destroyed when it closes.

The result_line cases look at the run's xterm itself: a picture of its window
must hold the script's last line exactly as a second xterm, started with the
options the app gave the first, writes it, and in that second xterm every
character of the line must be drawn and no two alike (tests/e2e/lib/screenshots.py).

The headless backend has no input devices and so no seat, and foot will not
start without one: foot's runs load --weston-module, which gives weston one
(tests/e2e/weston_seat_module.cc).

Usage: atspi_e2e.py --app PATH [--terminal foot --weston-module PATH] DESKTOP CASE
Exits 77 (skipped) when this machine lacks what the desktop needs.
Needs Debian's python3 (pyatspi); it runs itself under dbus-run-session.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "lib"))
sys.path.insert(0, HERE)
from waiting import Failure, check, wait_for  # noqa: E402
import installer_e2e  # noqa: E402
from installer_e2e import (REMOVED, KEPT, check_uninstalled, install_fake_product,  # noqa: E402
                           run_in_session)

SKIP = 77
APP_NAME = "Zelvo Installer"
IDLE = {"en": "Install Zelvo Mac App", "zh": "安装 Zelvo Mac App"}
BUSY = "Installing · see logs in Terminal"
SUCCEEDED = "Install succeeded · click to quit"
FAILED = "Install failed (exit code %d) · retry"
# What the idle window reads, in reading order, in each language.
IDLE_TEXTS = {
    "en": ["Zelvo Installer", "Local AI workbench · one-click install",
           "Installs Zelvo Mac App (CLI included). Sign in from the app after install.",
           "Double-click to run · full logs shown in Terminal",
           "© 2026 Zelvo · All rights reserved"],
    "zh": ["Zelvo Installer", "本地 AI 工作台 · 一键安装",
           "将安装 Zelvo Mac App (内置 CLI), 装完后在 App 内完成账号绑定.",
           "双击执行 · Terminal 内查看完整安装日志",
           "© 2026 Zelvo · 保留所有权利"],
}
PRIVATE_BUS = "ATSPI_E2E_PRIVATE_BUS"
# What the button and the script's last line read at the end of a run, by
# language and exit code.
RESULT_BUTTONS = {("en", 0): SUCCEEDED, ("en", 3): FAILED % 3,
                  ("zh", 0): "已安装成功 · 点击退出", ("zh", 3): "安装失败 (退出码 3) · 重试"}
RESULT_LINES = {
    ("en", 0): "✓ Install complete. Return to Zelvo Installer and click Quit — this window will "
               "close automatically.",
    ("en", 3): "✗ Install failed (exit 3). You can close this window and retry from the installer.",
    ("zh", 0): "✓ 安装完成. 返回 Zelvo Installer 点击退出, 本窗口会自动关闭.",
    ("zh", 3): "✗ 安装失败 (exit 3). 可关闭本窗口, 返回安装器重试.",
}
# The control at the right end of the title-bar strip that opens the menu.
MENU = {"en": "Menu", "zh": "菜单"}


class Skip(Exception):
    pass


def weston_missing():
    for tool in ("weston", "Xwayland", "xdotool", "xterm"):
        if shutil.which(tool) is None:
            return tool + " is not installed"
    return None


class Weston:
    """A headless weston with Xwayland, its sockets in `runtime`; `modules` are
    loaded into it, and with `log_requests` it logs every request of its clients."""

    def __init__(self, root, runtime, modules=(), log_requests=False):
        self.runtime = runtime
        self.socket = "wayland-zelvo-%d" % os.getpid()
        self.log_path = os.path.join(root, "weston.log")
        extra = ["--modules=" + ",".join(modules)] if modules else []
        if log_requests:
            extra.append("--logger-scopes=log,proto")
        self.process = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--xwayland", "--idle-time=0",
             "--socket=" + self.socket, "--width=1280", "--height=1024", *extra],
            env={**os.environ, "XDG_RUNTIME_DIR": runtime},
            stdin=subprocess.DEVNULL, stdout=open(self.log_path, "w"), stderr=subprocess.STDOUT,
            start_new_session=True)
        # Weston names the X display it listens on for Xwayland in its log.
        self.display = wait_for("weston and its X display", self._x_display)
        wait_for("weston's socket", lambda: os.path.exists(os.path.join(runtime, self.socket)))

    def _x_display(self):
        if self.process.poll() is not None:
            raise Failure("weston ended with status %d" % self.process.returncode)
        with open(self.log_path, errors="replace") as f:
            match = re.search(r"xserver listening on display (:\d+)", f.read())
        return match.group(1) if match else None

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, 15)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, 9)
                self.process.wait()


class WestonToplevels:
    """The windows of weston's Wayland clients as weston saw them, read from its
    request log: an xdg_toplevel is open from its first set_title to its
    destroy. A client that dies without destroying its windows is not seen to
    close them: a test waiting for that fails rather than passes."""

    REQUEST = re.compile(r"\[proto\] client (0x[0-9a-f]+) rq xdg_toplevel@(\d+)\."
                         r"(?:set_title\(\"(.*)\"\)|(destroy)\(\))$")

    def __init__(self, log_path):
        self.log_path = log_path
        self.offset = 0
        self.open = {}  # (client, object id): title

    def titles(self):
        """{(client, object id): title} of the windows open now."""
        with open(self.log_path, "rb") as f:
            f.seek(self.offset)
            chunk = f.read()
        complete = chunk[:chunk.rfind(b"\n") + 1]
        self.offset += len(complete)
        for line in complete.decode("utf-8", errors="replace").splitlines():
            match = self.REQUEST.search(line)
            if not match:
                continue
            client, object_id, title, destroyed = match.groups()
            if destroyed:
                self.open.pop((client, object_id), None)
            else:
                self.open[(client, object_id)] = title
        return dict(self.open)


class AtspiSession(installer_e2e.Session):
    """installer_e2e's world (home, server, xdotool on the X display), with a
    desktop to choose and the accessibility bus of a desktop's own launcher."""

    def __init__(self, app, desktop, terminal="xterm", weston_modules=()):
        super().__init__(app)
        self.desktop = desktop
        self.terminal = terminal
        self.weston_modules = weston_modules
        self.bus = None
        self.driver = None
        self.weston = None
        self.toplevels = None
        self.window_manager = None

    def start_display(self):
        import atspi

        self.bus = atspi.start_bus(self.runtime, log=open(os.path.join(self.root, "bus.log"), "w"))
        self.driver = atspi.Driver()
        if self.desktop == "wayland":
            wayland_terminal = self.terminal == "foot"
            self.weston = Weston(self.root, self.runtime, self.weston_modules,
                                 log_requests=wayland_terminal)
            self.display = self.weston.display
            if wayland_terminal:
                self.toplevels = WestonToplevels(self.weston.log_path)
            return
        super().start_display()
        if self.desktop == "openbox":
            self.window_manager = subprocess.Popen(
                ["openbox"], env={**os.environ, "DISPLAY": self.display},
                stdout=open(os.path.join(self.root, "openbox.log"), "w"),
                stderr=subprocess.STDOUT)
            # Managing: it has put its check window on the root window.
            wait_for("openbox to manage the display", lambda: "window id" in subprocess.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                env={**os.environ, "DISPLAY": self.display}, capture_output=True,
                text=True).stdout)

    def start_app(self, prefix=(), env_overrides=None):
        env = {"DBUS_SESSION_BUS_ADDRESS": os.environ["DBUS_SESSION_BUS_ADDRESS"]}
        if self.desktop == "wayland":
            env.update({"WAYLAND_DISPLAY": self.weston.socket, "XDG_SESSION_TYPE": "wayland",
                        "QT_QPA_PLATFORM": "wayland"})
        env.update(env_overrides or {})
        super().start_app(prefix, env)

    def close(self):
        if self.driver is not None:
            self.driver.close()
        if self.window_manager is not None:
            self.window_manager.kill()
            self.window_manager.wait()
        # Gone with weston: Xwayland and the terminals on it.
        if self.weston is not None:
            self.weston.stop()
        super().close()
        if self.bus is not None:
            self.bus.stop()

    def dump(self):
        super().dump()
        for name in ("weston.log", "bus.log"):
            path = os.path.join(self.root, name)
            if os.path.exists(path):
                with open(path, errors="replace") as f:
                    sys.stderr.write("--- %s\n%s" % (name, f.read()[-4000:]))
        if self.driver is not None:
            sys.stderr.write("--- AT-SPI events\n%s\n" % "\n".join(map(repr, self.driver.events)))

    # --- what a screen reader reads ---

    def window(self):
        return self.driver.wait("the installer's window", self._main_window)

    def _main_window(self):
        self.check_app_running()
        for top in self.driver.toplevels(APP_NAME):
            element = self.driver.read(top)
            if element.role == "frame" and element.name == APP_NAME:
                return element
        return None

    def content(self, window):
        return self.driver.children(window.accessible)

    def button(self, window):
        """The install button, whatever its form: the push button that is not
        the menu control."""
        buttons = [e for e in self.content(window)
                   if e.role == "push button" and e.name not in MENU.values()]
        check(len(buttons) == 1, "push buttons: %r" % buttons)
        return buttons[0]

    def wait_button(self, window, name):
        def find():
            self.check_app_running()
            button = self.button(window)
            return button if button.name == name else None
        return self.driver.wait("the button to read %r" % name, find)

    def check_ready(self, button, name):
        """A button that can be pressed: enabled, not busy, with the press action."""
        check(button.name == name, "the button reads %r" % button.name)
        check("enabled" in button.states and "busy" not in button.states,
              "the button's states: %r" % button)
        check(button.actions == ["Press"], "the button's actions: %r" % button.actions)

    def check_announced(self, mark, name):
        """Listeners heard the button change its name to `name` since event `mark`."""
        self.driver.wait("the announcement of %r" % name, lambda: [
            e for e in self.driver.events[mark:]
            if e.kind == "object:property-change:accessible-name" and e.role == "push button"
            and e.source_name == name])

    def alert(self):
        """The alert shown now: (element, its texts, its buttons by name)."""
        def find():
            self.check_app_running()
            for top in self.driver.toplevels(APP_NAME):
                element = self.driver.read(top)
                if element.role in ("alert", "dialog"):
                    return element
            return None
        alert = self.driver.wait("an alert", find)
        inside = self.driver.descendants(alert.accessible)
        texts = [e.name for e in inside if e.role == "label" and e.name]
        buttons = {e.name: e for e in inside if e.role == "push button"}
        return alert, texts, buttons

    def wait_alert_gone(self):
        self.driver.wait("the alert to go", lambda: not [
            t for t in self.driver.toplevels(APP_NAME)
            if self.driver.read(t).role in ("alert", "dialog")])

    def menu_item(self, window, prefix):
        menu = self.driver.open_menu(window)
        items = [e for e in self.driver.descendants(menu.accessible) if e.role == "menu item"]
        for item in items:
            if item.name.startswith(prefix):
                return item
        raise Failure("no menu item %r in %r" % (prefix, items))

    def quit_by_menu(self, window, status=0):
        """Quits by the menu; the process must end with `status` (3: the last
        run failed)."""
        self.driver.press(self.menu_item(window, "Quit"), may_hold=True)
        check(self.wait_app_exit() == status, "quit ended with status %d, not %d" % (
            self.app.returncode, status))

    # --- the run's terminal, on the X server or, for foot, on weston ---

    def terminal_windows(self):
        """{window: install ID} of every terminal titled with an install ID."""
        if self.toplevels is None:
            return super().terminal_windows()
        found = {}
        for window, title in self.toplevels.titles().items():
            match = installer_e2e.INSTALL_ID.search(title)
            if match:
                found[window] = match.group(0)
        return found

    def start_terminal(self, title, *command):
        """Another window of the run's terminal program, titled `title`, running
        `command`, on the desktop the run's terminal uses."""
        env = {**os.environ, "DISPLAY": self.display}
        if self.terminal == "foot":
            env.update({"WAYLAND_DISPLAY": self.weston.socket, "XDG_RUNTIME_DIR": self.runtime})
            argv = ["foot", "--title=" + title, *command]
        else:
            argv = ["xterm", "-T", title, "-e", *command]
        return subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                                stdout=open(os.path.join(self.root, "bystander.log"), "w"),
                                stderr=subprocess.STDOUT, start_new_session=True)

    def close_terminal(self, install_id):
        """Closes the run's terminal as its user would: xterm's window is killed
        on the X server; foot draws its own close button, which nothing outside
        can press, and is asked to end (SIGTERM) instead: it hangs up its shell
        as when its window is closed."""
        if self.toplevels is None:
            for window, run in super().terminal_windows().items():
                if run == install_id:
                    self.xdotool("windowkill", window)
            return
        title_option = ("--title=" + install_id).encode()
        found = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/cmdline" % pid, "rb") as f:
                    argv = f.read().split(b"\0")
            except OSError:
                continue
            if os.path.basename(argv[0]) == b"foot" and title_option in argv:
                found.append(int(pid))
        check(len(found) == 1, "foot processes of %s: %r" % (install_id, found))
        os.kill(found[0], signal.SIGTERM)

    def windows_titled(self, title):
        """The terminal windows titled exactly `title`."""
        if self.toplevels is None:
            return self.windows("^%s$" % title.replace(".", "\\."), visible=False)
        return [w for w, t in self.toplevels.titles().items() if t == title]

    def start_run(self, window):
        """Presses the install button by its action; returns the run's install ID
        once its terminal shows."""
        button = self.button(window)
        self.check_ready(button, IDLE["en"])
        mark = len(self.driver.events)
        before = set(self.terminal_windows().values())
        self.driver.press(button)
        busy = self.wait_button(window, BUSY)
        # The busy box reads as the same button, busy, and cannot be pressed.
        check("busy" in busy.states and "enabled" not in busy.states, "busy: %r" % busy)
        check(busy.actions == [], "the busy button offers %r" % busy.actions)
        self.check_announced(mark, BUSY)
        self.driver.wait("the button's going unavailable to be announced", lambda: [
            e for e in self.driver.events[mark:] if e.kind == "object:state-changed:enabled"
            and e.role == "push button" and e.detail == 0])
        new = wait_for("a terminal titled with an install ID",
                       lambda: set(self.terminal_windows().values()) - before)
        check(len(new) == 1, "terminals: %r" % new)
        install_id = new.pop()
        self.install_ids.add(install_id)
        return install_id


def check_native(s):
    """On Wayland the app has no window on Xwayland: it runs on the Wayland plugin."""
    if s.desktop == "wayland":
        check(s.windows("^%s$" % APP_NAME, visible=False) == [],
              "the app has a window on Xwayland")


# --- the cases ---

def check_idle(s, window, lang):
    """The idle window reads in `lang`; returns the language choices by name."""
    def read_as():
        content = s.content(window)
        return content if [e.name for e in content if e.role == "label"] == IDLE_TEXTS[lang] \
            else None
    content = s.driver.wait("the window in %s" % lang, read_as)
    controls = [(e.role, e.name) for e in content if e.role != "label"]
    check(controls == [("push button", IDLE[lang]), ("radio button", "中文"),
                       ("radio button", "English"), ("push button", MENU[lang])],
          "controls: %r" % controls)
    s.check_ready(s.button(window), IDLE[lang])
    choices = {e.name: e for e in content if e.role == "radio button"}
    chosen = "中文" if lang == "zh" else "English"
    for name, choice in choices.items():
        marked = {"checked", "selected"} & choice.states
        check(marked == ({"checked", "selected"} if name == chosen else set()),
              "the choice %r: %r" % (name, choice))
        check(choice.actions == ["Press"], "the choice's actions: %r" % choice)
    return choices


def case_idle_both_languages(s):
    s.start_display()
    # On Wayland without QT_QPA_PLATFORM: Qt's own choice in a Wayland session.
    s.start_app(env_overrides={"QT_QPA_PLATFORM": None} if s.desktop == "wayland" else None)
    window = s.window()
    check_native(s)
    d = s.driver
    for lang, other, choice in (("en", "zh", "中文"), ("zh", "en", "English")):
        choices = check_idle(s, window, lang)
        mark = len(d.events)
        d.press(choices[choice])
        # Announced: the button's new name and the newly chosen choice.
        s.check_announced(mark, IDLE[other])
        d.wait("%s to be announced as chosen" % choice, lambda: [
            e for e in d.events[mark:] if e.kind == "object:state-changed:checked"
            and e.source_name == choice and e.detail == 1])
    check_idle(s, window, "en")
    s.quit_by_menu(window)


def run_to_its_end(s, exit_code):
    """Starts the app and a run whose remote script exits with `exit_code`; the
    script ends only once the busy form has been read (the window learns of the
    end at once). Returns the window and the run's install ID."""
    marker = os.path.join(s.root, "remote-ran")
    gate = os.path.join(s.root, "remote-may-end")
    s.start_display()
    s.start_server("#!/bin/bash\n"
                   "while [ ! -e '%s' ]; do sleep 0.05; done\n"
                   "echo ran > '%s'\n"
                   "exit %d\n" % (gate, marker, exit_code))
    s.start_app()
    window = s.window()
    check_native(s)
    install_id = s.start_run(window)
    with open(gate, "w"):
        pass
    wait_for("the remote script to run", lambda: os.path.exists(marker))
    return window, install_id


def case_install_succeeds(s):
    window, install_id = run_to_its_end(s, 0)
    mark = len(s.driver.events)
    done = s.wait_button(window, SUCCEEDED)
    s.check_ready(done, SUCCEEDED)
    s.check_announced(mark, SUCCEEDED)
    check(install_id in s.terminal_windows().values(), "the terminal closed by itself")

    s.driver.press(done, ends_app=True)
    check(s.wait_app_exit() == 0, "the application ended with status %d" % s.app.returncode)
    wait_for("the terminal of %s to close" % install_id,
             lambda: install_id not in s.terminal_windows().values())
    s.check_run_files_gone(install_id)


def case_install_fails_then_retries(s):
    window, install_id = run_to_its_end(s, 3)
    mark = len(s.driver.events)
    failed = s.wait_button(window, FAILED % 3)
    s.check_ready(failed, FAILED % 3)
    s.check_announced(mark, FAILED % 3)
    s.check_run_files_gone(install_id)

    # Retry: back to the install form, with no new run.
    mark = len(s.driver.events)
    s.driver.press(failed)
    s.check_ready(s.wait_button(window, IDLE["en"]), IDLE["en"])
    s.check_announced(mark, IDLE["en"])
    check(list(s.terminal_windows().values()) == [install_id],
          "terminals: %r" % s.terminal_windows())
    s.quit_by_menu(window, status=3)  # the last run failed


def case_quit_closes_only_the_runs_window(s):
    """"Click to quit" closes the run's window and leaves another window of the
    same terminal program open, though its title names the run."""
    window, install_id = run_to_its_end(s, 0)
    done = s.wait_button(window, SUCCEEDED)
    s.check_ready(done, SUCCEEDED)
    check(s.windows_titled(install_id), "the run's terminal closed by itself")
    if s.toplevels is not None:
        # A Wayland client of its own, not a window on Xwayland.
        check(installer_e2e.Session.terminal_windows(s) == {},
              "the run's terminal has a window on Xwayland")
    notes = "notes about %s.command" % install_id
    bystander = s.start_terminal(notes, "sleep", "600")
    try:
        wait_for("the other window", lambda: s.windows_titled(notes))
        s.driver.press(done, ends_app=True)
        check(s.wait_app_exit() == 0, "the application ended with status %d" % s.app.returncode)
        wait_for("the run's terminal to close", lambda: not s.windows_titled(install_id))
        check(bystander.poll() is None and s.windows_titled(notes),
              "the other window was closed")
    finally:
        bystander.kill()
        bystander.wait()
    s.check_run_files_gone(install_id)


def case_terminal_closed_mid_run(s):
    """The run's terminal closed while the script runs: the run ends as failed
    with a shell's hang-up status, its files gone, and a retry is possible."""
    marker = os.path.join(s.root, "remote-running")
    s.start_display()
    s.start_server("#!/bin/bash\n"
                   "echo running > '%s'\n"
                   "while :; do sleep 0.05; done\n" % marker)
    s.start_app()
    window = s.window()
    install_id = s.start_run(window)
    wait_for("the remote script to run", lambda: os.path.exists(marker))
    mark = len(s.driver.events)
    s.close_terminal(install_id)
    failed = s.wait_button(window, FAILED % 129)
    s.check_ready(failed, FAILED % 129)
    s.check_announced(mark, FAILED % 129)
    wait_for("the run's terminal to close", lambda: not s.windows_titled(install_id))
    s.check_run_files_gone(install_id)

    s.driver.press(failed)
    s.check_ready(s.wait_button(window, IDLE["en"]), IDLE["en"])
    s.quit_by_menu(window, status=3)  # the last run failed


def xterm_options(s, window):
    """The options the app gave the xterm of `window`, less its title and command."""
    pid = int(s.xdotool("getwindowpid", window).strip())
    with open("/proc/%d/cmdline" % pid, "rb") as f:
        argv = [a.decode() for a in f.read().split(b"\0")[:-1]]
    check(os.path.basename(argv[0]) == "xterm" and "-e" in argv, "the run's terminal: %r" % argv)
    options = argv[1:argv.index("-e")]
    if "-T" in options:
        at = options.index("-T")
        del options[at:at + 2]
    return options


def cells(text, columns):
    """(character, row, column, width in cells) of each character of `text`
    written from the top left corner of a terminal `columns` wide."""
    row = column = 0
    for char in text:
        width = 2 if unicodedata.east_asian_width(char) in "WF" else 1
        if column + width > columns:
            row, column = row + 1, 0
        yield char, row, column, width
        column += width


def xterm_reference(s, options, text, columns):
    """`text` written by an xterm with `options` on a terminal `columns` wide and
    8 lines high, without a border or cursor: (its picture, cell width, height)."""
    import screenshots

    title = "reference %d" % len(s.install_ids)
    rows = 8
    # The mark in the last line is written after the text: once it shows, so does the text.
    shell = 'printf "\\033[?25l%s\\033[' + str(rows) + ';1H#" "$1"; exec sleep 600'
    reference = subprocess.Popen(
        ["xterm", *options, "-b", "0", "-geometry", "%dx%d" % (columns, rows), "-T", title,
         "-e", "/bin/bash", "-c", shell, "bash", text],
        env={**os.environ, "DISPLAY": s.display, "LANG": "C.UTF-8"}, stdin=subprocess.DEVNULL,
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = wait_for("the reference xterm", lambda: s.windows("^%s$" % title))[0]

        def written():
            picture = screenshots.take(s.display, window)
            check(picture.width % columns == 0 and picture.height % rows == 0,
                  "the reference xterm is %dx%d" % (picture.width, picture.height))
            width, height = picture.width // columns, picture.height // rows
            mark = picture.crop(0, (rows - 1) * height, width, height)
            return None if mark.is_blank() else (picture, width, height)
        return wait_for("the reference xterm's text", written)
    finally:
        reference.kill()
        reference.wait()


def check_line_drawn(s, window, text):
    """The xterm of `window` shows `text` with every glyph drawn: an xterm with
    the same options writes `text` the same, pixel for pixel, and there every
    character is drawn, and no two different characters alike (a font without
    them leaves them blank or draws the same box for each)."""
    import screenshots

    options = xterm_options(s, window)
    run = screenshots.take(s.display, window)
    columns = 80
    reference, width, height = xterm_reference(s, options, text, columns)
    if run.width // width != columns:
        columns = run.width // width
        reference, width, height = xterm_reference(s, options, text, columns)
    drawn = {}
    for char, row, column, span in cells(text, columns):
        if char == " ":
            continue
        glyph = reference.crop(column * width, row * height, span * width, height)
        check(not glyph.is_blank(reference.background()),
              "%r (U+%04X) is not drawn with %r" % (char, ord(char), options))
        other = drawn.setdefault(glyph.pixels, char)
        check(other == char, "%r and %r are drawn alike with %r" % (other, char, options))
    lines = row + 1
    line = reference.crop(0, 0, columns * width, lines * height)
    wait_for("the run's terminal to show %r as the reference does" % text,
             lambda: screenshots.take(s.display, window).find(line))


def result_line_case(lang, exit_code):
    def case(s):
        """The script's last line, in `lang`, is readable in the run's xterm."""
        s.start_display()
        s.start_server("#!/bin/bash\nexit %d\n" % exit_code)
        s.start_app()
        window = s.window()
        if lang == "zh":
            s.driver.press(check_idle(s, window, "en")["中文"])
            s.wait_button(window, IDLE["zh"])
        before = s.terminal_windows()
        s.driver.press(s.button(window))
        s.wait_button(window, RESULT_BUTTONS[(lang, exit_code)])
        new = {w: i for w, i in s.terminal_windows().items() if w not in before}
        check(len(new) == 1, "terminals: %r" % new)
        terminal, install_id = new.popitem()
        s.install_ids.add(install_id)
        check_line_drawn(s, terminal, RESULT_LINES[(lang, exit_code)])
    return case


def case_uninstall_confirmed(s):
    s.home_as_roots = True
    tool_log = install_fake_product(s)
    s.start_display()
    s.start_app()
    window = s.window()
    d = s.driver

    # Cancelled first: nothing changes, and the command can be chosen again.
    d.press(s.menu_item(window, "Uninstall"), may_hold=True)
    _, texts, buttons = s.alert()
    check(texts[:1] == ["Uninstall Zelvo CLI?"] and len(texts) == 2, "the alert reads %r" % texts)
    check(list(buttons) == ["Uninstall", "Cancel"], "its buttons: %r" % list(buttons))
    d.press(buttons["Cancel"])
    s.wait_alert_gone()
    for name in REMOVED + KEPT:
        check(os.path.lexists(os.path.join(s.home, name)), name + " was removed")
    check(not os.path.exists(tool_log), "the tool was run")

    d.press(s.menu_item(window, "Uninstall"), may_hold=True)
    _, texts, buttons = s.alert()
    d.press(buttons["Uninstall"])
    def outcome():
        _, texts, buttons = s.alert()
        return (texts, buttons) if texts[:1] == ["Uninstall complete"] else None
    texts, buttons = d.wait("the outcome alert", outcome)
    check(len(texts) == 2 and len(buttons) == 1, "the outcome reads %r %r" % (texts, list(buttons)))
    check_uninstalled(s, tool_log)
    d.press(list(buttons.values())[0])
    check(s.wait_app_exit() == 0, "the application ended with status %d" % s.app.returncode)


def case_chinese_about_and_launch_alert(s):
    """With Chinese chosen, everything the installer writes itself is Chinese:
    the About panel (its title, text and button) and the launch alert, the
    reason in it too (no terminal to be found here). Standard error gets one
    line for support, in English, and nothing else of the installer's."""
    empty_bin = os.path.join(s.root, "bin")
    os.mkdir(empty_bin)
    s.start_display()
    s.start_app(env_overrides={"PATH": empty_bin, "TERMINAL": "no-such-terminal"})
    window = s.window()
    d = s.driver
    d.press(check_idle(s, window, "en")["中文"])
    s.wait_button(window, IDLE["zh"])

    d.press(s.menu_item(window, "关于"), may_hold=True)
    about, texts, buttons = s.alert()
    check(about.name == "关于 Zelvo Installer", "the About panel is named %r" % about.name)
    check(len(texts) == 2 and texts[0] == "Zelvo Installer"
          and re.fullmatch(r"版本 \d+\.\d+\.\d+\n© 2026 Zelvo", texts[1]),
          "the About panel reads %r" % texts)
    check(list(buttons) == ["确定"], "its buttons: %r" % list(buttons))
    d.press(buttons["确定"])
    s.wait_alert_gone()

    d.press(s.button(window))
    _, texts, buttons = s.alert()
    reason = "未找到终端程序 (请设置 $TERMINAL, 或安装 x-terminal-emulator 或 xterm)"
    check(len(texts) == 2 and texts[0] == "启动 Terminal 失败"
          and texts[1].startswith(reason + "\n\n请手动在 Terminal 中运行:\n\nINSTALL_SCRIPT="),
          "the launch alert reads %r" % texts)
    check(list(buttons) == ["知道了"], "its buttons: %r" % list(buttons))
    d.press(buttons["知道了"])
    s.wait_alert_gone()
    s.wait_button(window, IDLE["zh"])
    d.press(s.menu_item(window, "退出"), may_hold=True)
    # The last run could not start.
    check(s.wait_app_exit() == 4, "quit ended with status %d" % s.app.returncode)

    with open(os.path.join(s.root, "app.log"), errors="replace") as f:
        ours = [line for line in f.read().splitlines() if line.startswith("zelvo-installer:")]
    check(ours == ["zelvo-installer: Failed to launch Terminal: No terminal program found (set "
                   "$TERMINAL, or install x-terminal-emulator or xterm)"],
          "the installer's lines on standard error: %r" % ours)


# --- the window's own controls: the menu control, the keyboard, moving ---

def menu_control(s, window, lang="en"):
    controls = [e for e in s.content(window) if e.role == "push button" and e.name == MENU[lang]]
    check(len(controls) == 1, "menu controls: %r" % controls)
    return controls[0]


def case_menu_control_opens_the_menu(s):
    """The menu control is a push button named "Menu" (菜单 in Chinese); its
    press action opens the menu with About and Uninstall."""
    s.start_display()
    s.start_app()
    window = s.window()
    d = s.driver
    control = menu_control(s, window)
    check(control.actions == ["Press"] and "focusable" in control.states,
          "the menu control: %r" % control)
    mark = len(d.events)
    d.press(control)
    shown = d.wait("the menu to show", lambda: [
        e for e in d.events[mark:]
        if e.kind == "object:state-changed:showing" and e.detail == 1 and e.source is not None
        and e.role in ("popup menu", "menu")])
    items = [e.name for e in d.descendants(shown[0].source) if e.role == "menu item"]
    check(items[:2] == ["About Zelvo Installer", "Uninstall Zelvo CLI…"],
          "the menu's items: %r" % items)
    # The same menu as the window's show-menu action opens: Quit ends the app.
    for item in d.descendants(shown[0].source):
        if item.role == "menu item" and item.name.startswith("Quit"):
            d.press(item, may_hold=True)
            break
    else:
        raise Failure("no Quit in %r" % items)
    check(s.wait_app_exit() == 0, "quit ended with status %d" % s.app.returncode)


def case_menu_control_follows_the_language(s):
    s.start_display()
    s.start_app()
    window = s.window()
    d = s.driver
    before = menu_control(s, window, "en")
    choices = check_idle(s, window, "en")
    mark = len(d.events)
    d.press(choices["中文"])
    d.wait("the menu control to be renamed", lambda: [
        e for e in d.events[mark:] if e.kind == "object:property-change:accessible-name"
        and e.source_name == MENU["zh"]])
    check(menu_control(s, window, "zh").role == before.role, "the control changed its role")
    d.press(s.menu_item(window, "退出"), may_hold=True)
    check(s.wait_app_exit() == 0, "quit ended with status %d" % s.app.returncode)


def case_keyboard_moves_the_focus(s):
    """X11, with xdotool: Tab walks Menu, 中文, English, the install button;
    AT-SPI hears each take the focus; Space presses the focused choice."""
    s.start_display()
    s.start_app()
    window = s.window()
    d = s.driver
    x_window = s.main_window()

    def focused():
        return [e.name for e in s.content(window) if "focused" in e.states]

    check(focused() == [], "focused before Tab: %r" % focused())
    for name in (MENU["en"], "中文", "English", IDLE["en"], MENU["en"]):
        mark = len(d.events)
        s.key(x_window, "Tab")
        d.wait("%r to take the focus" % name, lambda: focused() == [name])
        d.wait("the focus on %r to be announced" % name, lambda: [
            e for e in d.events[mark:] if e.kind == "object:state-changed:focused"
            and e.source_name == name and e.detail == 1])
    s.key(x_window, "shift+Tab", "shift+Tab", "shift+Tab")
    d.wait("中文 to take the focus", lambda: focused() == ["中文"])
    s.key(x_window, "space")
    check_idle(s, window, "zh")
    check(focused() == ["中文"], "focused after Space: %r" % focused())
    s.key(x_window, "ctrl+q")
    check(s.wait_app_exit() == 0, "quit ended with status %d" % s.app.returncode)


def case_drag_moves_the_window(s):
    """Under a window manager a drag on the background moves the window (the
    window manager's move), and afterwards no button is held: the next click
    on a choice is one plain click."""
    s.start_display()
    s.start_app()
    window = s.window()
    x_window = s.main_window()
    x, y = s.geometry(x_window)[:2]
    # The background beside the footer, left of the card's shadow.
    start = (x + 8, y + 500)
    s.xdotool("mousemove", "--sync", str(start[0]), str(start[1]))
    s.xdotool("mousedown", "1")
    for step in range(1, 11):
        s.xdotool("mousemove", "--sync", str(start[0] + 6 * step), str(start[1] - 4 * step))
    s.xdotool("mouseup", "1")
    moved = wait_for("the window to move", lambda: (lambda g: g if g and g[:2] != (x, y) else None)(
        s.geometry(x_window)))
    # The window follows the pointer from where the move began: the first few
    # pixels only tell a drag from a click.
    dx, dy = moved[0] - x, moved[1] - y
    check(40 <= dx <= 60 and -40 <= dy <= -25, "moved from %r to %r" % ((x, y), moved[:2]))
    held = [e for e in s.content(window) if "pressed" in e.states]
    check(held == [], "held after the move: %r" % held)
    check_idle(s, window, "en")
    # One click on 中 switches the language.
    zh = [e for e in s.content(window) if e.name == "中文"][0]
    extents = zh.accessible.queryComponent().getExtents(0)
    s.click(extents.x + extents.width // 2, extents.y + extents.height // 2)
    check_idle(s, window, "zh")
    held = [e for e in s.content(window) if "pressed" in e.states]
    check(held == [], "held after the click: %r" % held)
    s.key(x_window, "ctrl+q")
    check(s.wait_app_exit() == 0, "quit ended with status %d" % s.app.returncode)


def case_success_brings_the_window_forward(s):
    """Under a window manager the run's terminal takes the focus; the success
    brings the installer's window forward again (its activation request)."""
    s.start_display()
    marker = os.path.join(s.root, "remote-ran")
    gate = os.path.join(s.root, "remote-may-end")
    s.start_server("#!/bin/bash\n"
                   "while [ ! -e '%s' ]; do sleep 0.05; done\n"
                   "echo ran > '%s'\n"
                   "exit 0\n" % (gate, marker))
    s.start_app()
    window = s.window()
    x_window = s.main_window()

    def active():
        return s.xdotool("getactivewindow", check_rc=False).strip()

    s.start_run(window)
    wait_for("the terminal to take the focus", lambda: active() not in ("", x_window))
    with open(gate, "w"):
        pass
    s.wait_button(window, SUCCEEDED)
    wait_for("the installer's window to be active again", lambda: active() == x_window)
    s.driver.press(s.button(window), ends_app=True)
    check(s.wait_app_exit() == 0, "the application ended with status %d" % s.app.returncode)


CASES = {
    "idle_both_languages": case_idle_both_languages,
    "install_succeeds": case_install_succeeds,
    "install_fails_then_retries": case_install_fails_then_retries,
    "quit_closes_only_the_runs_window": case_quit_closes_only_the_runs_window,
    "terminal_closed_mid_run": case_terminal_closed_mid_run,
    "uninstall_confirmed": case_uninstall_confirmed,
    "menu_control_opens_the_menu": case_menu_control_opens_the_menu,
    "menu_control_follows_the_language": case_menu_control_follows_the_language,
    "chinese_about_and_launch_alert": case_chinese_about_and_launch_alert,
    "keyboard_moves_the_focus": case_keyboard_moves_the_focus,
    "drag_moves_the_window": case_drag_moves_the_window,
    "success_brings_the_window_forward": case_success_brings_the_window_forward,
}
for (_lang, _code) in RESULT_LINES:
    CASES["result_line_%s_%s" % ("succeeded" if _code == 0 else "failed", _lang)] = \
        result_line_case(_lang, _code)
TERMINALS = ("xterm", "foot")
DESKTOPS = ("x11", "openbox", "wayland")


def missing(desktop, terminal="xterm", weston_modules=(), tools=()):
    import atspi

    lacking = atspi.missing()
    if lacking is None and desktop == "wayland":
        lacking = weston_missing()
    if lacking is None and terminal == "foot":
        if shutil.which("foot") is None:
            lacking = "foot is not installed"
        elif not weston_modules:
            lacking = "no seat for foot: weston_seat_module was not built (libweston-10-dev)"
    if lacking is None and desktop == "openbox" and shutil.which("openbox") is None:
        lacking = "openbox is not installed"
    for tool in ("xdotool", "xterm", "xprop", "gdbus", *tools) if lacking is None else ():
        if shutil.which(tool) is None:
            lacking = tool + " is not installed"
    return lacking


def main():
    import argparse

    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--verbose", action="store_true")
    parser.add_argument("--terminal", choices=TERMINALS, default="xterm",
                        help="the run's terminal; foot only on wayland")
    parser.add_argument("--weston-module", action="append", default=[],
                        help="a module for weston to load (may be repeated)")
    parser.add_argument("desktop", choices=DESKTOPS)
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    if os.environ.get(PRIVATE_BUS) != "1":
        # A private session bus, its accessibility bus and every client gone with it.
        if shutil.which("dbus-run-session") is None:
            print("SKIP: dbus-run-session is not installed")
            return SKIP
        env = {**os.environ, PRIVATE_BUS: "1"}
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        return subprocess.run(["dbus-run-session", "--", sys.executable, *sys.argv],
                              env=env).returncode
    if args.terminal == "foot" and args.desktop != "wayland":
        parser.error("foot runs only on the wayland desktop")
    # Pictures of windows are taken with ImageMagick's import.
    tools = ("import",) if args.case.startswith("result_line") else ()
    lacking = missing(args.desktop, args.terminal, args.weston_module, tools)
    if lacking:
        print("SKIP: " + lacking)
        return SKIP
    session = AtspiSession(os.path.abspath(args.app), args.desktop, args.terminal,
                           [os.path.abspath(m) for m in args.weston_module])
    return run_in_session(session, CASES[args.case], args.verbose)


if __name__ == "__main__":
    sys.exit(main())
