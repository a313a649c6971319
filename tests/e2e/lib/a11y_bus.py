"""A private D-Bus for one test that is both the session bus and the
accessibility bus of the programs it starts, open to every local user:

    import a11y_bus                        # with tests/e2e/lib on sys.path
    bus = a11y_bus.start(directory)        # before the display: see `env`
    os.environ.update(bus.env())           # this process reads the windows (atspi.Driver)
    app_env.update(bus.env())              # the program publishes its windows there
    ...
    bus.stop()

Qt finds the accessibility bus the way it does on a desktop: it asks the
session bus's org.a11y.Bus for its address and turns accessibility on when
org.a11y.Status says IsEnabled. Here one small process answers both, naming
the same bus; libatspi (the test's side) goes straight to AT_SPI_BUS_ADDRESS.
The registry daemon starts on demand, as on a desktop.

Unlike a session bus from dbus-run-session and the at-spi-bus-launcher's bus,
whose policies admit only their own user (and the launcher's socket lies in a
0700 directory), this bus admits any user: a test may run the program as a
throwaway user. Its socket lies in `directory`, which that user must be able
to search; a mount namespace that hides /tmp from the program leaves it
reachable when `directory` is elsewhere.

Also usable from a shell (the bus and its helpers keep running until killed):

    eval "$(/usr/bin/python3 tests/e2e/lib/a11y_bus.py start DIR)"  # sets the bus variables
    kill -- -"$A11Y_BUS_PID"                                            # the bus and its helpers
"""

import os
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
START_TIMEOUT = 30  # seconds; only against a bus that never comes up

CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <servicedir>/usr/share/dbus-1/accessibility-services</servicedir>
  %(session_services)s
  <auth>EXTERNAL</auth>
  <listen>unix:path=%(socket)s</listen>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""

STATUS_XML = """<node>
  <interface name="org.a11y.Bus">
    <method name="GetAddress"><arg type="s" name="address" direction="out"/></method>
  </interface>
  <interface name="org.a11y.Status">
    <property name="IsEnabled" type="b" access="readwrite"/>
    <property name="ScreenReaderEnabled" type="b" access="readwrite"/>
  </interface>
</node>"""


class BusError(Exception):
    pass


class Bus:
    def __init__(self, process, address):
        self.process = process
        self.address = address

    def env(self):
        return {"DBUS_SESSION_BUS_ADDRESS": self.address, "AT_SPI_BUS_ADDRESS": self.address}

    def stop(self):
        """Ends the bus and everything it started (the registry, the status
        owner): they share its process group."""
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGTERM)
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
            except ProcessLookupError:
                pass
        try:
            os.killpg(self.process.pid, signal.SIGKILL)  # helpers the bus left
        except ProcessLookupError:
            pass


def start(directory, log=None, session_services=False, env=None):
    """Starts the bus with its socket in `directory`; returns once the status
    answers. `session_services`: the bus may also start the session's services
    (a terminal server), with `env` (default: os.environ) as their environment."""
    socket = os.path.join(directory, "a11y-bus")
    config = os.path.join(directory, "a11y-bus.conf")
    with open(config, "w") as f:
        f.write(CONFIG % {"socket": socket, "session_services":
                          "<standard_session_servicedirs/>" if session_services else ""})
    address = "unix:path=" + socket
    out = log if log is not None else subprocess.DEVNULL
    # The services it starts (the registry) find the bus through the environment.
    bus_env = {**(os.environ if env is None else env), "DBUS_SESSION_BUS_ADDRESS": address,
               "AT_SPI_BUS_ADDRESS": address}
    process = subprocess.Popen(
        ["/bin/sh", "-c", 'dbus-daemon --config-file="$1" --nofork & '
         'exec "$2" "$3" serve "$4"', "sh", config, sys.executable, os.path.abspath(__file__),
         address],
        env=bus_env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=out,
        start_new_session=True, text=True)
    bus = Bus(process, address)
    try:
        line = process.stdout.readline().strip()
        if line != "READY":
            raise BusError("the accessibility bus did not start: %r" % line)
    except BaseException:
        bus.stop()
        raise
    return bus


def serve(address):
    """Owns org.a11y.Bus on the bus at `address`: its address, accessibility on.
    Waits for the bus's socket first; ends when the bus goes."""
    from gi.repository import Gio, GLib

    deadline = time.monotonic() + START_TIMEOUT
    while True:
        try:
            connection = Gio.DBusConnection.new_for_address_sync(
                address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
                Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
            break
        except GLib.Error:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.02)
    node = Gio.DBusNodeInfo.new_for_xml(STATUS_XML)

    def call(connection, sender, path, interface, method, parameters, invocation):
        invocation.return_value(GLib.Variant("(s)", (address,)))

    def get(connection, sender, path, interface, name):
        return GLib.Variant("b", name == "IsEnabled")

    def set_(connection, sender, path, interface, name, value):
        return True  # stays on: this bus exists to be read

    for interface in node.interfaces:
        connection.register_object("/org/a11y/bus", interface, call, get, set_)
    loop = GLib.MainLoop()

    def acquired(connection, name):
        print("READY", flush=True)

    Gio.bus_own_name_on_connection(connection, "org.a11y.Bus", Gio.BusNameOwnerFlags.NONE,
                                   acquired, lambda connection, name: loop.quit())
    connection.connect("closed", lambda *args: loop.quit())
    loop.run()


def main():
    if sys.argv[1:2] == ["serve"] and len(sys.argv) == 3:
        serve(sys.argv[2])
        return 0
    if sys.argv[1:2] == ["start"] and len(sys.argv) == 3:
        bus = start(os.path.abspath(sys.argv[2]))
        bus.process.stdout.close()
        print("export DBUS_SESSION_BUS_ADDRESS=%s AT_SPI_BUS_ADDRESS=%s A11Y_BUS_PID=%d" % (
            bus.address, bus.address, bus.process.pid))
        return 0
    sys.exit("usage: a11y_bus.py start DIRECTORY")


if __name__ == "__main__":
    sys.exit(main())
