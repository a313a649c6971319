"""What the installer's window shows, read from outside the way a screen
reader reads it (AT-SPI, tests/e2e/lib/atspi.py): the install button's form,
the changes of form announced meanwhile, and alerts with their texts.

    import installer_window                  # with tests/e2e/lib on sys.path
    window = installer_window.InstallerWindow(atspi.Driver())
    mark = window.mark()
    ...press Return (xdotool)...
    window.wait_state("installing")
    window.states(mark)                      # ["installing"]: every form announced since
    alert = window.wait_alert(r"Failed to launch Terminal")
    alert.detail                             # its informative text

The install button's form is its accessible name, read as a state:
"idle", "installing", "succeeded" or "failed(N)". The tests run the program
in English; "idle" is also read in Chinese.

Also a command for shell scripts (tools/demo), each call a wait with a
deadline, on the bus named by AT_SPI_BUS_ADDRESS:

    installer_window.py wait-state STATE         the button shows STATE
    installer_window.py wait-alert REGEX         an alert whose message matches; prints it
    installer_window.py wait-no-alert            no alert is shown
"""

import collections
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi  # noqa: E402
from waiting import Failure  # noqa: E402

APP_NAME = "Zelvo Installer"
IDLE_NAMES = ("Install Zelvo Mac App", "安装 Zelvo Mac App")
BUSY_NAME = "Installing · see logs in Terminal"
SUCCEEDED_NAME = "Install succeeded · click to quit"
FAILED_NAME = re.compile(r"Install failed \(exit code (-?\d+)\) · retry")
NAME_CHANGED = "object:property-change:accessible-name"

# message: its first text; detail: its second (the informative text), or "";
# buttons: their names, in reading order.
Alert = collections.namedtuple("Alert", "message detail buttons")


def state_of(name):
    """The state a button name shows, or None for a name that is no form of
    the install button."""
    if name in IDLE_NAMES:
        return "idle"
    if name == BUSY_NAME:
        return "installing"
    if name == SUCCEEDED_NAME:
        return "succeeded"
    match = FAILED_NAME.fullmatch(name or "")
    return "failed(%s)" % match.group(1) if match else None


class InstallerWindow:
    def __init__(self, driver, check_running=lambda: None):
        """`check_running` raises when the program has ended; every wait calls it."""
        self.driver = driver
        self._check_running = check_running

    def mark(self):
        """A point in the announcements: what the program said until now has
        been heard."""
        self.driver.pump()
        return len(self.driver.events)

    # --- the window and its button ---

    def _toplevels(self):
        return [self.driver.read(t) for t in self.driver.toplevels(APP_NAME)]

    def main(self):
        for top in self._toplevels():
            if top.role == "frame" and top.name == APP_NAME:
                return top
        return None

    def button(self):
        """The install button as read now (None while there is no window): the
        one push button named as one of its forms (the menu control is another)."""
        main = self.main()
        if main is None:
            return None
        buttons = [e for e in self.driver.children(main.accessible) if e.role == "push button"]
        install = [e for e in buttons if state_of(e.name) is not None]
        if len(install) != 1:
            raise Failure("push buttons in the window: %r" % buttons)
        return install[0]

    def state(self):
        button = self.button()
        return None if button is None else state_of(button.name)

    def states(self, after=0, before=None):
        """Every form the button announced between two marks, in order. A form
        shown and left before the window was drawn again is never announced."""
        self.driver.pump()
        return [state_of(e.source_name) for e in self.driver.events[after:before]
                if e.kind == NAME_CHANGED and e.role == "push button" and
                state_of(e.source_name) is not None]

    def wait_state(self, wanted, what=None):
        """Waits until the button shows `wanted` (a state, or a predicate on
        one); returns the state."""
        match = wanted if callable(wanted) else (lambda state: state == wanted)

        def shown():
            self._check_running()
            state = self.state()
            return state if state is not None and match(state) else None
        return self.driver.wait(what or "the button to show %r" % wanted, shown)

    def wait_announced(self, state, after, what=None):
        """Waits until the button has announced `state` since mark `after`, also
        if it has left it again meanwhile."""
        def announced():
            self._check_running()
            return state in self.states(after)
        self.driver.wait(what or "the button to announce %r" % state, announced)

    def button_center(self):
        """The middle of the install button, in screen coordinates."""
        import pyatspi

        x, y, width, height = self.button().accessible.queryComponent().getExtents(
            pyatspi.DESKTOP_COORDS)
        return x + width // 2, y + height // 2

    # --- alerts ---

    def alert(self):
        """The alert shown now, read whole, or None."""
        for top in self._toplevels():
            if top.role not in ("alert", "dialog"):
                continue
            inside = self.driver.descendants(top.accessible)
            texts = [e.name for e in inside if e.role == "label" and e.name]
            buttons = [e.name for e in inside if e.role == "push button"]
            if not texts or not buttons:
                return None  # still being put together
            return Alert(texts[0], texts[1] if len(texts) > 1 else "", buttons)
        return None

    def wait_alert(self, message=None):
        """Waits for an alert (whose message matches the regular expression
        `message`, if given); returns it."""
        def shown():
            self._check_running()
            alert = self.alert()
            if alert is None or (message is not None and not re.fullmatch(message,
                                                                            alert.message)):
                return None
            return alert
        return self.driver.wait("an alert" if message is None else "the alert %r" % message,
                                shown)

    def wait_no_alert(self):
        self.driver.wait("the alert to go", lambda: self._check_running() or
                         self.alert() is None and not [
                             t for t in self._toplevels() if t.role in ("alert", "dialog")])


def main():
    usage = "usage: installer_window.py wait-state STATE | wait-alert REGEX | wait-no-alert"
    args = sys.argv[1:]
    if not args:
        sys.exit(usage)
    window = InstallerWindow(atspi.Driver())
    try:
        if args[0] == "wait-state" and len(args) == 2:
            window.wait_state(args[1])
        elif args[0] == "wait-alert" and len(args) == 2:
            print(window.wait_alert(args[1]).message)
        elif args[0] == "wait-no-alert" and len(args) == 1:
            window.wait_no_alert()
        else:
            sys.exit(usage)
    except Failure as failure:
        sys.exit("installer_window.py: %s" % failure)
    finally:
        window.driver.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
