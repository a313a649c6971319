"""Reads and drives applications the way a screen reader does: over AT-SPI,
with Debian's pyatspi, on the accessibility bus of the current D-Bus session.

    import atspi                        # with tests/e2e/lib on sys.path
    bus = atspi.start_bus(runtime_dir)  # in a private session (dbus-run-session)
    driver = atspi.Driver()
    window = driver.window("Zelvo Installer")
    button = driver.wait_element(window, "push button", "Install Zelvo Mac App")
    driver.press(button)
    ...
    bus.stop()

Only for the tests' own private D-Bus session: start_bus() turns accessibility
on for the whole session (org.a11y.Status.IsEnabled, as a screen reader does),
so applications started after it publish their windows. pyatspi is imported
when a Driver is made, after the bus is up (it connects on import).

Reads go to the application every time (libatspi's cache is cleared first), so
a name read is the name now, not one remembered from an earlier event. Every
wait polls with a deadline and pumps the events heard meanwhile.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import processes  # noqa: E402
from waiting import Failure, wait_for  # noqa: E402

BUS_LAUNCHER_PATHS = ("/usr/libexec/at-spi-bus-launcher",
                      "/usr/lib/at-spi2-core/at-spi-bus-launcher")


def missing():
    """What this machine lacks to drive applications over AT-SPI, or None."""
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        return "no D-Bus session (run under dbus-run-session)"
    if bus_launcher() is None:
        return "at-spi-bus-launcher (at-spi2-core) is not installed"
    try:
        import pyatspi  # noqa: F401
    except ImportError as error:
        return "pyatspi is missing for %s (%s)" % (sys.executable, error)
    return None


def bus_launcher():
    for path in BUS_LAUNCHER_PATHS:
        if os.access(path, os.X_OK):
            return path
    return None


class Bus:
    def __init__(self, process):
        self.process = process

    def stop(self):
        processes.stop(self.process)


def _session_call(*args, dest="org.a11y.Bus", path="/org/a11y/bus"):
    return subprocess.run(["gdbus", "call", "--session", "--dest", dest, "--object-path", path,
                           *args], capture_output=True, text=True, timeout=10)


def _launcher_up(process):
    """Whether `process` has taken the bus's name. Asked of the session bus, not
    the name: a call to the name would have D-Bus start a second launcher."""
    if process.poll() is not None:
        raise Failure("at-spi-bus-launcher ended with status %d" % process.returncode)
    result = _session_call("--method", "org.freedesktop.DBus.NameHasOwner", "org.a11y.Bus",
                           dest="org.freedesktop.DBus", path="/org/freedesktop/DBus")
    return result.returncode == 0 and "true" in result.stdout


def start_bus(runtime_dir, log=None):
    """Starts the accessibility bus in the current session and turns
    accessibility on; returns once applications can find the bus.

    The bus's socket goes under `runtime_dir` (a private directory): without
    one the launcher takes a fixed path in HOME, shared by every session of
    the user, so that parallel tests would take over each other's bus."""
    out = log if log is not None else subprocess.DEVNULL
    process = subprocess.Popen([bus_launcher(), "--launch-immediately"],
                               env={**os.environ, "XDG_RUNTIME_DIR": runtime_dir},
                               stdin=subprocess.DEVNULL, stdout=out, stderr=out)
    bus = Bus(process)
    try:
        wait_for("the accessibility bus", lambda: _launcher_up(process), interval=0.1)
        if _session_call("--method", "org.a11y.Bus.GetAddress").returncode != 0:
            raise Failure("the accessibility bus has no address")
        result = _session_call("--method", "org.freedesktop.DBus.Properties.Set",
                               "org.a11y.Status", "IsEnabled", "<true>")
        if result.returncode != 0:
            raise Failure("cannot turn accessibility on: " + result.stderr.strip())
    except BaseException:
        bus.stop()
        raise
    return bus


class Event:
    def __init__(self, kind, source, source_name, role, detail):
        self.kind = kind  # "object:property-change:accessible-name", ...
        self.source = source
        self.source_name = source_name
        self.role = role
        self.detail = detail  # state-changed: 1 when the state was set, 0 when cleared

    def __repr__(self):
        return "%s %r (%s) %r" % (self.kind, self.source_name, self.role, self.detail)


class Element:
    """What one accessible object says about itself, read at one moment."""

    def __init__(self, accessible, role, name, states, actions):
        self.accessible = accessible
        self.role = role
        self.name = name
        self.states = states
        self.actions = actions

    def __repr__(self):
        return "%s %r %s %s" % (self.role, self.name, sorted(self.states), self.actions)


class Driver:
    EVENTS = ("object:property-change:accessible-name", "object:state-changed")
    # How long a call waits for its answer, ms: libatspi's own 0.8 s is too
    # short on a loaded machine. During an application's first STARTUP_GRACE ms
    # its calls wait without a limit (libatspi's default).
    CALL_TIMEOUT = 10000
    STARTUP_GRACE = 15000

    def __init__(self):
        import pyatspi
        from gi.repository import Atspi, GLib

        Atspi.set_timeout(self.CALL_TIMEOUT, self.STARTUP_GRACE)
        self._pyatspi = pyatspi
        self._context = GLib.MainContext.default()
        self.events = []
        pyatspi.Registry.registerEventListener(self._heard, *self.EVENTS)

    def close(self):
        try:
            self._pyatspi.Registry.deregisterEventListener(self._heard, *self.EVENTS)
        except Exception:  # the bus may be gone; the session ends anyway
            pass

    def _heard(self, event):
        try:
            name = event.source.name
            role = event.source.getRoleName()
        except Exception:  # the object may be gone already
            name, role = None, None
        self.events.append(Event(event.type, event.source, name, role, event.detail1))

    def pump(self):
        while self._context.iteration(False):
            pass

    def wait(self, what, predicate, timeout=None):
        def pumped():
            self.pump()
            try:
                return predicate()
            except Exception as error:  # an object that went away while read
                if "GLib" in type(error).__module__:
                    return None
                raise
        if timeout is None:
            return wait_for(what, pumped, interval=0.05)
        return wait_for(what, pumped, timeout=timeout, interval=0.05)

    # --- reading ---

    def read(self, accessible):
        """One consistent reading: the name did not change while it was taken."""
        pyatspi = self._pyatspi
        while True:
            try:
                accessible.clearCache()
            except Exception:
                pass
            name = accessible.name or ""
            states = {pyatspi.stateToString(s) for s in accessible.getState().getStates()}
            actions = []
            try:
                action = accessible.queryAction()
                actions = [action.getName(i) for i in range(action.nActions)]
            except NotImplementedError:
                pass
            role = accessible.getRoleName()
            if (accessible.name or "") == name:
                return Element(accessible, role, name, states, actions)

    def applications(self, name):
        desktop = self._pyatspi.Registry.getDesktop(0)
        found = []
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                found.append(app)
        return found

    def toplevels(self, app_name):
        """Every shown top-level object of the applications named `app_name`."""
        out = []
        for app in self.applications(app_name):
            try:
                app.clearCache()
            except Exception:
                pass
            for i in range(app.childCount):
                child = app.getChildAtIndex(i)
                if child is not None and "showing" in self.read(child).states:
                    out.append(child)
        return out

    def children(self, accessible):
        """The children of `accessible`, read now."""
        try:
            accessible.clearCache()
        except Exception:
            pass
        children = (accessible.getChildAtIndex(i) for i in range(accessible.childCount))
        # None: a child that went away meanwhile.
        return [self.read(child) for child in children if child is not None]

    def descendants(self, accessible):
        """Every object under `accessible` in reading order, read now."""
        out = []
        for child in self.children(accessible):
            out.append(child)
            out.extend(self.descendants(child.accessible))
        return out

    def window(self, name, app_name=None, role="frame"):
        """The shown top-level object of role `role` named `name`, once there is one."""
        app_name = app_name or name

        def find():
            for top in self.toplevels(app_name):
                element = self.read(top)
                if element.role == role and element.name == name:
                    return element
            return None
        return self.wait("a %s named %r" % (role, name), find)

    def element(self, root, role, name):
        for element in self.descendants(root.accessible):
            if element.role == role and element.name == name:
                return element
        return None

    def wait_element(self, root, role, name):
        return self.wait("a %s named %r" % (role, name), lambda: self.element(root, role, name))

    # --- acting ---

    def press(self, element, action="Press", may_hold=False, ends_app=False):
        """Runs the element's action named `action` (the way a screen reader's
        "activate" does); the application carries it out after answering.

        `ends_app`: the action ends the application, which may leave the bus
        before its answer has gone out; that counts as done (the test then
        checks that the application ended).

        `may_hold`: the application may carry the action out before it answers
        and hold the answer while an alert it opened waits (Qt's menu items do):
        the call then gives up waiting after two seconds; the test reads what
        follows instead."""
        if action not in element.actions:
            raise Failure("%r offers no %s action" % (element, action))
        index = element.actions.index(action)
        from gi.repository import Atspi, GLib

        if ends_app:
            try:
                element.accessible.queryAction().doAction(index)
            except GLib.Error as error:
                if "disconnected" not in str(error):
                    raise
            return
        if not may_hold:
            if not element.accessible.queryAction().doAction(index):
                raise Failure("%s on %r was refused" % (action, element))
            return

        Atspi.set_timeout(2000, 2000)
        try:
            element.accessible.queryAction().doAction(index)
        except GLib.Error:
            pass  # no answer yet: the alert is up
        finally:
            Atspi.set_timeout(self.CALL_TIMEOUT, self.STARTUP_GRACE)

    def open_menu(self, window):
        """Opens the window's menu by its show-menu action; returns the menu.
        (A popup is no child of the application: it is found as the source of
        its being shown.)"""
        mark = len(self.events)
        self.press(self.read(window.accessible), "ShowMenu")
        shown = self.wait("the menu to show", lambda: [
            e for e in self.events[mark:]
            if e.kind == "object:state-changed:showing" and e.detail == 1 and e.source is not None
            and e.role in ("popup menu", "menu")])
        return self.read(shown[0].source)


def names(elements):
    return [(e.role, e.name) for e in elements]


def since(events, mark, kind=None):
    return [e for e in events[mark:] if kind is None or e.kind.startswith(kind)]
