"""Ending the program from outside: SIGTERM (a session's end, `kill`) and SIGINT (Ctrl+C) close the
window as its user would and the program exits with status 0; a second signal while it quits ends it
at once. Runs on the test run's X display, or on Wayland with ORVANE_TEST_SESSION=wayland."""
import json
import os
import signal
import subprocess
import time
import unittest

from display_session import start_session
from integration_host import ShellHost
from launcher import App
from waiting import wait_for
from x_windows import TITLE

BINARY = os.environ["ORVANE_DESKTOP"]
SESSION = None


def setUpModule():
    global SESSION
    SESSION = start_session()


def tearDownModule():
    SESSION.stop()


class QuitOnSignalTest(unittest.TestCase):
    def test_one_signal_closes_the_window_and_exits_with_status_zero(self):
        for sent in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=sent.name):
                app = App(BINARY)
                try:
                    SESSION.wait_for_window(TITLE, app.process)
                    app.process.send_signal(sent)
                    status, out, _ = app.wait(timeout=30)
                    self.assertEqual(status, 0)
                    self.assertEqual(out, "")
                    # The compositor may read the last requests of a program after it has ended.
                    wait_for(lambda: SESSION.window_gone(TITLE), 10, what="the window to be closed")
                finally:
                    app.stop()


class RefusedCloseTest(unittest.TestCase):
    def test_a_window_without_a_close_button_does_not_keep_the_program_running(self):
        unclosable = {"label": "main", "title": "no close button", "url": "index.html", "closable": False}
        host = ShellHost(args=["--window-json", json.dumps(unclosable)])
        self.addCleanup(host.stop)
        SESSION.wait_for_window("no close button", host.process)
        host.process.send_signal(signal.SIGTERM)
        self.assertEqual(host.process.wait(timeout=30), 0)


class SecondSignalTest(unittest.TestCase):
    """shell_host's --slow-close stalls the main loop inside the window's close, so the program is
    visibly in the middle of quitting when the second signal comes."""

    def run_host(self, stall_ms, signals):
        """Sends the first signal, waits for the close to begin, sends the rest; answers the exit status and
        the seconds from the first signal to the end."""
        host = ShellHost(args=["--slow-close", str(stall_ms)])
        self.addCleanup(host.stop)
        SESSION.wait_for_window(TITLE, host.process)
        first, *rest = signals
        started = time.monotonic()
        host.process.send_signal(first)
        wait_for(lambda: "closing slowly" in host.stdout_path.read_text(), 30, what="the close to begin")
        for sent in rest:
            self.assertTrue(host.alive(), f"the host ended with {host.process.returncode} before its close finished")
            host.process.send_signal(sent)
        try:
            host.process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.fail("the host did not end")
        return host.process.returncode, time.monotonic() - started

    def test_a_slow_close_still_ends_with_status_zero(self):
        status, took = self.run_host(1500, [signal.SIGTERM])
        self.assertEqual(status, 0)
        self.assertGreaterEqual(took, 1.5)

    def test_a_second_signal_while_quitting_ends_the_program_at_once(self):
        cases = [
            (signal.SIGTERM, signal.SIGTERM),
            (signal.SIGINT, signal.SIGTERM),
            (signal.SIGTERM, signal.SIGINT),
        ]
        for first, second in cases:
            with self.subTest(first=first.name, second=second.name):
                status, took = self.run_host(120000, [first, second])
                # Ended by the second signal itself, long before the two-minute close could finish.
                self.assertEqual(status, -second)
                self.assertLess(took, 30)


if __name__ == "__main__":
    unittest.main()
