"""The display server a test module runs its programs on: the test run's X display, or, with
ORVANE_TEST_SESSION=wayland, a headless Wayland session of its own (weston.py) that every program the
module starts reaches instead, with no way back to X11."""
import os

from waiting import wait_for
from x_windows import find_windows


class X11Session:
    name = "x11"

    def wait_for_window(self, title, process):
        def found():
            if process.poll() is not None:
                raise AssertionError(f"the program exited early with {process.returncode}: {_stderr(process)}")
            return find_windows(title) or None
        wait_for(found, 30, what=f"the window {title!r}")

    def window_gone(self, title):
        return find_windows(title) == []

    def stop(self):
        pass


class WaylandSession:
    name = "wayland"

    def __init__(self):
        from weston import Weston
        self.weston = Weston()
        self.last_found = -1
        self.saved = dict(os.environ)
        os.environ.clear()
        os.environ.update(self.weston.client_environment(self.saved))

    def wait_for_window(self, title, process):
        """The window of a program started since the last window was found."""
        toplevel = self.weston.wait_for_toplevel(title, process, after=self.last_found)
        self.last_found = toplevel.index
        return toplevel

    def window_gone(self, title):
        return not any(t.title == title and not t.destroyed for t in self.weston.toplevels())

    def stop(self):
        os.environ.clear()
        os.environ.update(self.saved)
        self.weston.stop()


def _stderr(process):
    return process.stderr.read() if process.stderr is not None else ""


def start_session():
    return WaylandSession() if os.environ.get("ORVANE_TEST_SESSION") == "wayland" else X11Session()
