"""The real app's first start against a local stand-in for the provider: what the window shows in each
outcome of the remote-configuration lookup, read from screenshots and from the stand-in's record."""
import os
import subprocess
import time
import unittest
from urllib.parse import parse_qs, urlencode, urlsplit

from loader_page import PLACEHOLDERS
from loader_view import BACKGROUND, VIOLET, LoaderView
from screen import hex_colour, near, screenshot
from standin import DASHBOARD, Scenario, ensure_sdk
from waiting import wait_for
from x_windows import find_windows

BINARY = os.environ["ORVANE_DESKTOP"]
SETTINGS = {name: os.environ.get(name, value) for name, value in PLACEHOLDERS.items()}

DASHBOARD_BACKGROUND = hex_colour("#0b6e4f")
DASHBOARD_LINK = hex_colour("#ffd23f")
DATA_PAGE = hex_colour("#ff00ff")
CDN, INSTALLATIONS, REMOTE_CONFIG = ("www.gstatic.com", "firebaseinstallations.googleapis.com",
                                     "firebaseremoteconfig.googleapis.com")
MODULES = ["/firebasejs/11.8.1/firebase-app.js", "/firebasejs/11.8.1/firebase-remote-config.js"]

# The failed line has 61 characters at 12px, the no-address line 44, the loading text 17 at 13px: their
# widths relative to the loading text are about 3.3 and 2.4 in any proportional font.
FAILED_LINE_MIN_RATIO = 2.85


def setUpModule():
    ensure_sdk()


class LoaderTest(unittest.TestCase):
    def start(self, **standin_options):
        scenario = Scenario(BINARY, **standin_options)
        self.scenario = scenario.__enter__()
        self.addCleanup(scenario.__exit__, None, None, None)
        self.standin = scenario.standin
        self.window = scenario.window
        return scenario

    def view(self):
        return LoaderView(screenshot(self.window))

    def wait_for_view(self, predicate, what, timeout=45.0):
        def check():
            view = self.view()
            return view if predicate(view) else None
        return wait_for(check, timeout, interval=0.2, what=what)

    def assert_background_corners(self, shot, colour):
        # The window's menu bar sits above the page: the page starts where its background does.
        page_top = next((y for y in range(0, 80) if shot.pixel(5, y) == colour), None)
        self.assertIsNotNone(page_top, "the page's background shows nowhere below the menu bar")
        top = page_top + 5
        for x, y in [(5, top), (shot.width - 6, top), (5, shot.height - 6), (shot.width - 6, shot.height - 6)]:
            self.assertEqual(shot.pixel(x, y), colour, (x, y))

    def assert_error_line(self, view, failed):
        """The spinner is gone and the red line sits below the loading text, centred; failed tells which line."""
        self.assertIsNone(view.ring, "the spinner is still showing")
        self.assertIsNotNone(view.text, "the loading text is gone")
        self.assert_background_corners(view.shot, BACKGROUND)
        text_left, _, text_right, text_bottom = view.text
        left, top, right, _ = view.error
        self.assertGreater(top, text_bottom, "the error line is not below the loading text")
        self.assertLess(top - text_bottom, 40)
        self.assertLessEqual(abs((left + right) / 2 - view.centre[0]), 4, "the error line is not centred")
        ratio = (right - left) / (text_right - text_left)
        if failed:
            self.assertGreater(ratio, FAILED_LINE_MIN_RATIO, "this is not the failed line")
        else:
            self.assertLess(ratio, FAILED_LINE_MIN_RATIO, "this is not the no-address line")

    def assert_provider_asked_once(self):
        self.assertEqual(sorted(r["path"] for r in self.standin.module_loads()), MODULES)
        [fetch] = self.standin.remote_config_fetches()
        self.assertEqual(fetch["origin"], "app://localhost")
        return fetch

    def test_a_web_address_replaces_the_loader_with_the_dashboard(self):
        self.start()
        self.standin.wait_for(lambda: self.standin.reports("loaded"), what="the dashboard to run")
        shot = self.wait_for_view(
            lambda v: v.shot.pixel(*v.centre) == DASHBOARD_BACKGROUND and v.shot.pixel(200, 100) == DASHBOARD_LINK,
            "the dashboard on screen").shot
        self.assertEqual(self.standin.reports("loaded"), [{"event": "loaded", "href": DASHBOARD}])
        self.assertEqual(shot.points(near(VIOLET, 40)), [], "the loader's ring still shows")
        self.assertEqual(shot.points(near(BACKGROUND, 2)), [], "the loader's background still shows")
        # The page asked the operator's project, with the settings this build was configured with.
        fetch = self.assert_provider_asked_once()
        path = urlsplit(fetch["path"])
        self.assertEqual(path.path, f"/v1/projects/{SETTINGS['ORVANE_FIREBASE_PROJECT_ID']}/namespaces/firebase:fetch")
        self.assertEqual(parse_qs(path.query), {"key": [SETTINGS["ORVANE_FIREBASE_API_KEY"]]})
        self.assertEqual(fetch["body"]["app_id"], SETTINGS["ORVANE_FIREBASE_APP_ID"])
        [install] = self.standin.requests(INSTALLATIONS, "POST")
        self.assertEqual(install["path"], f"/v1/projects/{SETTINGS['ORVANE_FIREBASE_PROJECT_ID']}/installations")
        self.assertEqual(find_windows(), [self.window])

    def test_an_empty_value_hides_the_spinner_and_shows_the_no_address_line(self):
        self.start(desktop_url="")
        view = self.wait_for_view(lambda v: v.error is not None, "the error line")
        self.assert_error_line(view, failed=False)
        self.assertEqual(self.assert_provider_asked_once()["status"], 200)
        self.assertEqual(self.standin.requests("dashboard.orvane.test"), [])

    def test_a_failed_fetch_hides_the_spinner_and_shows_the_failed_line(self):
        self.start(remote_config_status=403)
        view = self.wait_for_view(lambda v: v.error is not None, "the error line")
        self.assert_error_line(view, failed=True)
        self.assertEqual(self.assert_provider_asked_once()["status"], 403)

    def test_an_unreachable_script_cdn_leaves_the_spinner_turning(self):
        self.start(refuse=[CDN])
        self.standin.wait_for(lambda: self.standin.connects(CDN), what="the page to try the CDN")
        first = self.wait_for_view(lambda v: v.ring is not None, "the spinner")
        # The spinner is the violet ring about the centre line, above the grey loading text.
        left, top, right, bottom = first.ring
        self.assertTrue(40 <= right - left <= 48 and 40 <= bottom - top <= 48, first.ring)
        self.assertLessEqual(abs((left + right) / 2 - first.centre[0]), 3)
        self.assertLess(bottom, first.text[1])
        self.assert_background_corners(first.shot, BACKGROUND)
        # Watch it for a while: it keeps turning and no error line ever shows.
        shots = [first]
        for _ in range(8):
            time.sleep(0.37)  # not a multiple of the 0.8 s turn
            shots.append(self.view())
        for view in shots:
            self.assertIsNone(view.error, "an error line showed")
            self.assertIsNotNone(view.ring, "the spinner went away")
        self.assertGreater(len({v.ring_pixels() for v in shots}), 2, "the ring does not turn")
        self.assertTrue(all(not c["allowed"] for c in self.standin.connects(CDN)))
        self.assertEqual(self.standin.connects(INSTALLATIONS) + self.standin.connects(REMOTE_CONFIG), [])

    def assert_refused_without_a_loop(self, value):
        self.start(desktop_url=value)

        def failed_state(view):
            if len(self.standin.module_loads()) > len(MODULES):
                self.fail("the loader page loaded again")
            if self.standin.reports("ran") or self.standin.requests("dashboard.orvane.test"):
                self.fail("the value ran as a script")
            if view.shot.pixel(*view.centre) == DATA_PAGE:
                self.fail("the data address opened")
            return view.error is not None
        view = self.wait_for_view(failed_state, "the error line", timeout=30)
        self.assert_error_line(view, failed=True)
        # A page that reloaded itself would load the modules again; give it time to show.
        time.sleep(3)
        self.assert_provider_asked_once()
        self.assertEqual(len(self.standin.requests(INSTALLATIONS, "POST")), 1)
        self.assertEqual(self.standin.requests("dashboard.orvane.test"), [])
        self.assert_error_line(self.view(), failed=True)
        self.assertEqual(find_windows(), [self.window])
        self.assertIsNone(self.scenario.app.process.poll(), "the app ended")

    def test_a_relative_value_fails_instead_of_reloading_the_loader(self):
        self.assert_refused_without_a_loop("dashboard")

    def test_a_javascript_value_fails_instead_of_running(self):
        self.assert_refused_without_a_loop(
            "javascript:fetch('https://dashboard.orvane.test/report',{method:'POST',body:'{\"event\":\"ran\"}'})")

    def test_a_data_value_fails_instead_of_opening(self):
        self.assert_refused_without_a_loop("data:text/html,<body style='background:%23ff00ff'></body>")


COMMANDS = [
    "plugin:shell|open", "plugin:app|name", "plugin:app|version", "plugin:window|inner_size",
    "plugin:window|title", "plugin:path|resolve_directory", "plugin:event|listen", "plugin:menu|new",
    "plugin:webview|webview_size", "plugin:tray|new", "plugin:window|start_dragging", "plugin:webview|print",
    "plugin:shell|execute", "plugin:app|app_hide", "greet",
]


class DashboardBridgeTest(unittest.TestCase):
    """What the remote dashboard gets from the app: nothing."""

    def start(self, query=""):
        url = DASHBOARD + (f"?{query}" if query else "")
        scenario = Scenario(BINARY, desktop_url=url)
        self.scenario = scenario.__enter__()
        self.addCleanup(scenario.__exit__, None, None, None)
        self.standin = scenario.standin
        return self.standin.wait_for(lambda: self.standin.reports("commands"), what="the dashboard's report")[0]

    def test_every_command_of_the_dashboard_is_refused(self):
        report = self.start(urlencode([("call", c) for c in COMMANDS]))
        self.assertIsNotNone(report["bridge"], "the dashboard found no bridge")
        self.assertEqual(report["results"], [
            {"command": c, "outcome": "rejected", "type": "string", "value": f"Command {c} not allowed by ACL"}
            for c in COMMANDS])
        self.assertEqual(self.scenario.opened(), [])

    def test_a_blank_target_link_click_is_cancelled_and_opens_nothing(self):
        self.start()
        window = self.scenario.window
        wait_for(lambda: screenshot(window).pixel(200, 100) == DASHBOARD_LINK, 30, 0.2, "the dashboard on screen")
        subprocess.run(["xdotool", "mousemove", "--window", str(window), "200", "100", "click", "1"], check=True)
        [click] = self.standin.wait_for(lambda: self.standin.reports("link-click"), what="the click's report")
        self.assertEqual(click, {"event": "link-click", "href": "https://dashboard.orvane.test/opened",
                                 "target": "_blank", "defaultPrevented": True, "trusted": True})
        time.sleep(2)  # whatever would open has had time to ask for its page
        self.assertEqual(self.standin.requests("dashboard.orvane.test", path_prefix="/opened"), [])
        self.assertEqual(find_windows(), [window])
        self.assertEqual(self.scenario.opened(), [])


if __name__ == "__main__":
    unittest.main()
