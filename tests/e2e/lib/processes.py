"""Ending the helper processes of a test (a display, a bus)."""

import subprocess


def stop(process, grace=10):
    """Asks `process` to end (SIGTERM), then kills it if it has not ended
    within `grace` seconds; waits for it either way."""
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
