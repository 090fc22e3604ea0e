"""Waiting for a condition, as a loaded machine needs: polled until a deadline, never slept on."""
import time


def wait_for(predicate, timeout=20.0, interval=0.05, what="condition"):
    """The first true value of predicate(); fails the test at the deadline."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    raise AssertionError(f"timed out waiting for {what}")
