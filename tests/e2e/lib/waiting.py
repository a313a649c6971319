"""Polling with a deadline, shared by the end-to-end drivers."""

import time

TIMEOUT = 45  # seconds; only keeps a broken run from hanging


class Failure(Exception):
    pass


def wait_for(what, predicate, timeout=TIMEOUT, interval=0.05):
    """Polls `predicate` until it gives a true value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(interval)


def check(condition, message):
    if not condition:
        raise Failure(message)
