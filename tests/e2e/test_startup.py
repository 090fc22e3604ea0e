"""Start-up failures end the process with status 101 and their diagnostics."""
import os
import unittest

from launcher import App
from x_windows import find_windows

BINARY = os.environ["ORVANE_DESKTOP"]
PROBE = os.environ["ORVANE_STARTUP_PROBE"]


class StartupFailureTest(unittest.TestCase):
    def run_probe(self, mode, env=None):
        app = App(PROBE, mode, env=env)
        try:
            status, out, err = app.wait(timeout=30)
        finally:
            app.stop()
        return status, err

    def test_a_failing_context_builder_reports_from_its_thread_then_from_main(self):
        status, err = self.run_probe("bad-version")
        self.assertEqual(status, 101)
        lines = err.splitlines()
        self.assertEqual(len(lines), 2, err)
        self.assertTrue(lines[0].startswith("thread 'generated context creation' failed: "), err)
        self.assertIn("1.0", lines[0])
        self.assertEqual(lines[1], "failed to create the generated application context")
        self.assertEqual(find_windows(), [])

    def test_a_thread_that_cannot_get_its_stack_stops_start_up(self):
        status, err = self.run_probe("no-thread-stack")
        self.assertEqual(status, 101)
        self.assertRegex(err, r"^unable to create thread with 8MiB stack: .+ \(os error \d+\)\n$")

    def test_a_window_that_cannot_be_created_stops_the_loop(self):
        status, err = self.run_probe("missing-parent")
        self.assertEqual(status, 101)
        self.assertEqual(err, "Failed to setup app: window main names the parent window nowhere, "
                              "which does not exist\n")
        self.assertEqual(find_windows(), [])

    def test_no_display_means_the_application_cannot_be_built(self):
        app = App(BINARY, env={"DISPLAY": "", "WAYLAND_DISPLAY": ""})
        try:
            status, _, err = app.wait(timeout=30)
        finally:
            app.stop()
        self.assertEqual(status, 101)
        self.assertEqual(err, "error while running the application: cannot open a display\n")


if __name__ == "__main__":
    unittest.main()
