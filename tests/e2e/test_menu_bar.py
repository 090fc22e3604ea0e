"""The default menu bar of the real binary: its keys end the application the way
the user's close button does, and its About dialog shows the product's name and
version and nothing else."""
import os
import re
import subprocess
import sys
import time
import unittest
from pathlib import Path

from launcher import App
from screen import screenshot
from waiting import wait_for

BINARY = os.environ["ORVANE_DESKTOP"]
ABOUT_REFERENCE = Path(__file__).resolve().parent / "about_reference.py"
ABOUT_TITLE = "About Orvane"


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, check=False).stdout


def settled_shot(window):
    """A screenshot of the window once it is drawn: not one flat colour, and the same twice running."""
    previous = [None]

    def drawn():
        shot = screenshot(window)
        same = previous[0] is not None and previous[0].data == shot.data
        previous[0] = shot
        return shot if same and len(set(shot.data[i:i + 3] for i in range(0, len(shot.data), 3 * 97))) > 1 else None
    return wait_for(drawn, 10, interval=0.2, what="the dialog to be drawn")


def windows_of(pid, title):
    """The visible windows of process `pid` titled exactly `title`."""
    out = xdotool("search", "--all", "--onlyvisible", "--pid", str(pid), "--name", f"^{re.escape(title)}$")
    return [int(line) for line in out.split()]


class Reference:
    """GTK's About dialog with a name and a version only, shown by another process."""

    def __init__(self, name, version):
        self.process = subprocess.Popen([sys.executable, str(ABOUT_REFERENCE), name, version],
                                        stdout=subprocess.PIPE, text=True)
        if self.process.stdout.readline().strip() != "shown":
            raise AssertionError("the reference About dialog did not show")
        self.window = wait_for(lambda: (windows_of(self.process.pid, f"About {name}") or [None])[0], 10,
                               what="the reference About dialog")

    def stop(self):
        self.process.kill()
        self.process.wait()
        self.process.stdout.close()

    @classmethod
    def shot_of(cls, name, version):
        reference = cls(name, version)
        try:
            return settled_shot(reference.window)
        finally:
            reference.stop()


class MenuBarTest(unittest.TestCase):
    def setUp(self):
        self.app = App(BINARY)
        self.window = self.app.wait_for_window()
        xdotool("windowfocus", "--sync", str(self.window))

    def tearDown(self):
        self.app.stop()

    def test_ctrl_w_closes_the_window_and_the_app_ends_with_status_0(self):
        xdotool("key", "ctrl+w")
        status, _, _ = self.app.wait(timeout=20)
        self.assertEqual(status, 0)

    def test_ctrl_q_quits_with_status_0(self):
        xdotool("key", "ctrl+q")
        status, _, _ = self.app.wait(timeout=20)
        self.assertEqual(status, 0)

    def test_about_shows_the_name_and_the_version_and_nothing_else(self):
        # F10 opens the bar's first submenu; its first entry is About.
        xdotool("key", "F10")
        time.sleep(0.3)
        xdotool("key", "Down")
        xdotool("key", "Return")
        about = wait_for(lambda: (windows_of(self.app.process.pid, ABOUT_TITLE) or [None])[0], 10,
                         what="the About dialog")
        shown = settled_shot(about)

        # The same dialog as GTK draws it with the name "Orvane" and the version
        # "1.0.0" alone: no copyright, no authors (no Credits button), no logo.
        # One at a time: with no window manager, dialogs open on top of each other.
        expected = Reference.shot_of("Orvane", "1.0.0")
        self.assertEqual((shown.width, shown.height), (expected.width, expected.height))
        self.assertEqual(shown.data, expected.data, "the About dialog differs from the reference")
        # The comparison sees a one-character difference in the version.
        self.assertNotEqual(Reference.shot_of("Orvane", "1.0.1").data, shown.data)

        # Escape closes the dialog; the application runs on.
        xdotool("windowfocus", "--sync", str(about))
        xdotool("key", "Escape")
        wait_for(lambda: not windows_of(self.app.process.pid, ABOUT_TITLE), 10, what="the About dialog to close")
        self.assertIsNone(self.app.process.poll())


if __name__ == "__main__":
    unittest.main()
