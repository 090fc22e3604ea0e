"""The real binary's window, read from outside with X11 tools."""
import os
import subprocess
import sys
import time
import unittest
from pathlib import Path

from launcher import App
from waiting import wait_for
from x_windows import TITLE, close_window, find_windows, inner_size, xprop

BINARY = os.environ["ORVANE_DESKTOP"]
STAND_IN_WM = Path(__file__).resolve().parents[1] / "support" / "stand_in_wm.py"


def map_state(window_id):
    info = subprocess.run(["xwininfo", "-id", str(window_id)], capture_output=True, text=True, check=True).stdout
    return info.split("Map State: ")[1].split()[0]


class WindowTest(unittest.TestCase):
    def setUp(self):
        self.app = App(BINARY)
        self.window = self.app.wait_for_window()

    def tearDown(self):
        self.app.stop()

    def test_title_is_exact(self):
        name = xprop(self.window, "_NET_WM_NAME")
        # xprop prints the UTF-8 title in quotes; compare the exact bytes.
        self.assertEqual(name.strip(), f'_NET_WM_NAME(UTF8_STRING) = "{TITLE}"')
        self.assertEqual(len(TITLE.encode("utf-8")), 28)

    def test_inner_size_limits_and_icon(self):
        self.assertEqual(inner_size(self.window), (1280, 800))
        hints = xprop(self.window, "WM_NORMAL_HINTS")
        self.assertIn("program specified minimum size: 900 by 600", hints)
        self.assertNotIn("maximum size", hints)
        icon = xprop(self.window, "_NET_WM_ICON")
        self.assertIn("Icon (32 x 32)", icon)

    def test_window_class_is_the_identifier(self):
        # The desktop entry's StartupWMClass names this class, so that desktops group the window under it.
        self.assertEqual(xprop(self.window, "WM_CLASS").strip(),
                         'WM_CLASS(STRING) = "com.qelt.orvane.desktop", "com.qelt.orvane.desktop"')

    def test_closing_the_window_exits_with_status_zero(self):
        close_window(self.window)
        status, _, _ = self.app.wait()
        self.assertEqual(status, 0)

    def test_a_second_launch_opens_no_second_window(self):
        second = App(BINARY)
        try:
            status, _, _ = second.wait(timeout=20)
            self.assertEqual(status, 0)
            time.sleep(0.5)
            self.assertEqual(find_windows(), [self.window])
            self.assertIsNone(self.app.process.poll())
        finally:
            second.stop()


    def test_a_second_launch_brings_the_minimised_window_back(self):
        wm = subprocess.Popen([sys.executable, str(STAND_IN_WM)], stdout=subprocess.PIPE, text=True)
        try:
            self.assertEqual(wm.stdout.readline(), "ready\n")
            subprocess.run(["xdotool", "windowminimize", str(self.window)], check=True)
            wait_for(lambda: map_state(self.window) == "IsUnMapped"
                     and "window state: Iconic" in xprop(self.window, "WM_STATE"), what="the window minimised")

            second = App(BINARY)
            try:
                status, _, _ = second.wait(timeout=30)
            finally:
                second.stop()
            self.assertEqual(status, 0)
            wait_for(lambda: map_state(self.window) == "IsViewable"
                     and "window state: Normal" in xprop(self.window, "WM_STATE"), what="the window restored")
            self.assertNotIn("_NET_WM_STATE_HIDDEN", xprop(self.window, "_NET_WM_STATE"))
            self.assertEqual(find_windows(), [self.window])
            self.assertIsNone(self.app.process.poll())
        finally:
            wm.terminate()
            wm.wait()


class ArgumentsTest(unittest.TestCase):
    def test_arguments_change_nothing(self):
        app = App(BINARY, "--help", "--version", "https://example.invalid/")
        try:
            window = app.wait_for_window()
            self.assertEqual(inner_size(window), (1280, 800))
            close_window(window)
            status, out, _ = app.wait()
            self.assertEqual(status, 0)
            self.assertEqual(out, "")
        finally:
            app.stop()


if __name__ == "__main__":
    unittest.main()
