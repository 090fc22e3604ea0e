"""Going back from the dashboard to the loader page: the loader runs again and sends the window back
to the dashboard, instead of showing a spinner from the page cache for ever."""
import os
import unittest

from standin import DASHBOARD, Scenario, ensure_sdk
from x_windows import find_windows

BINARY = os.environ["ORVANE_DESKTOP"]
ADDRESS = DASHBOARD + "?back=once"


def setUpModule():
    ensure_sdk()


class BackNavigationTest(unittest.TestCase):
    def test_history_back_from_the_dashboard_runs_the_loader_again(self):
        scenario = Scenario(BINARY, desktop_url=ADDRESS)
        scenario.__enter__()
        self.addCleanup(scenario.__exit__, None, None, None)
        standin = scenario.standin
        # The dashboard went back once; the loader ran again and came back to it.
        standin.wait_for(lambda: len(standin.reports("loaded")) >= 2, what="the dashboard a second time")
        self.assertEqual(standin.reports("loaded"), [{"event": "loaded", "href": ADDRESS}] * 2)
        self.assertEqual(find_windows(), [scenario.window])


if __name__ == "__main__":
    unittest.main()
