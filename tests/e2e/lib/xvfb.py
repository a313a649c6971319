"""A private X server for one test: Xvfb on a free display number, with no
window manager, ended by stop().

    import xvfb                       # with tests/e2e/lib on sys.path
    server = xvfb.start()
    env = {**os.environ, "DISPLAY": server.display}
    ...
    server.stop()                     # its clients (xterms) lose the display and end

The server picks the display number itself (-displayfd) and reports it once it
accepts connections, so parallel tests never race for a number and no sleep is
needed. Also usable from a shell:

    eval "$(python3 tests/e2e/lib/xvfb.py start)"   # sets DISPLAY and XVFB_PID
    kill "$XVFB_PID"
"""

import os
import select
import subprocess
import sys
import time

import processes

# Generous: only against a server that never comes up.
START_TIMEOUT = 30


class XvfbError(Exception):
    pass


class Xvfb:
    def __init__(self, process, number):
        self.process = process
        self.number = number
        self.display = ":%d" % number

    def env(self, base=None):
        """A copy of `base` (default: os.environ) that points at this display."""
        return {**(os.environ if base is None else base), "DISPLAY": self.display}

    def stop(self):
        processes.stop(self.process)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


def start(width=1280, height=1024, depth=24, log=None, detach=False):
    """Starts Xvfb and returns an Xvfb once the server takes connections.

    `log` is a file for the server's own messages (default: discarded). With
    `detach` the server gets a session of its own, so it outlives the caller."""
    read_end, write_end = os.pipe()
    out = log if log is not None else subprocess.DEVNULL
    try:
        process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             "%dx%dx%d" % (width, height, depth), "-nolisten", "tcp",
             # Without it the server resets whenever its last client leaves, and a
             # client connecting during the reset (an xterm just after an xdotool
             # call) is refused.
             "-noreset"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=out, stderr=out,
            start_new_session=detach)
    except OSError as error:
        os.close(read_end)
        os.close(write_end)
        raise XvfbError("cannot start Xvfb: %s" % error)
    os.close(write_end)
    deadline = time.monotonic() + START_TIMEOUT
    data = b""
    try:
        while not data.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0 or process.poll() is not None:
                break
            ready, _, _ = select.select([read_end], [], [], min(remaining, 0.5))
            if ready:
                chunk = os.read(read_end, 64)
                if not chunk:
                    break
                data += chunk
    finally:
        os.close(read_end)
    if not data.strip().isdigit():
        if process.poll() is None:
            process.kill()
            process.wait()
        raise XvfbError("Xvfb did not report a display")
    return Xvfb(process, int(data.strip()))


if __name__ == "__main__":
    if sys.argv[1:] != ["start"]:
        sys.exit("usage: xvfb.py start")
    server = start(detach=True)
    # The server keeps running; the shell ends it with kill "$XVFB_PID".
    print("export DISPLAY=%s XVFB_PID=%d" % (server.display, server.process.pid))
