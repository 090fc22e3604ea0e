"""The app and the shell in a headless Wayland session: the window as the compositor received it, the
loader page on the compositor's own screenshot, and the page bridge from a local page, with the
answers that Wayland keeps from a client."""
import os
import unittest

from display_session import WaylandSession
from launcher import App
from loader_view import LoaderView
from screen import Shot, hex_colour, parse_ppm
from waiting import wait_for
from window_host import Host
from x_windows import TITLE

BINARY = os.environ["ORVANE_DESKTOP"]
IDENTIFIER = "com.qelt.orvane.desktop"
BACKGROUND = bytes(hex_colour("#06070d"))
WINDOW_UNKNOWN = "the window's position is not available on Wayland"
CURSOR_UNKNOWN = "the cursor's position is not available on Wayland"
SESSION = None


def setUpModule():
    global SESSION
    SESSION = WaylandSession()


def tearDownModule():
    SESSION.stop()


def page_area(shot):
    """(left, top, right, bottom) of the loader page's background on the screen, or None: from the first
    run of background pixels, as far right and down as the background goes."""
    start = shot.data.find(BACKGROUND * 64)
    while start >= 0 and start % 3:
        start = shot.data.find(BACKGROUND * 64, start + 1)
    if start < 0:
        return None
    left, top = (start // 3) % shot.width, (start // 3) // shot.width
    right, bottom = left, top
    while right < shot.width and shot.pixel(right, top) == tuple(BACKGROUND):
        right += 1
    while bottom < shot.height and shot.pixel(left, bottom) == tuple(BACKGROUND):
        bottom += 1
    return left, top, right, bottom


class AppWindowTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.app = App(BINARY)
        try:
            cls.toplevel = SESSION.wait_for_window(TITLE, cls.app.process)
        except AssertionError:
            cls.app.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.app.stop()

    def test_title_application_id_and_size_limits_as_the_compositor_received_them(self):
        # As it stands once the window has its size.
        toplevel = wait_for(lambda: next((t for t in SESSION.weston.toplevels()
                                          if t.index == self.toplevel.index and t.geometry), None),
                            30, what="the window's geometry")
        self.assertEqual(toplevel.title, TITLE)
        # The desktop entry of that name gives the window its icon.
        self.assertEqual(toplevel.app_id, IDENTIFIER)
        _, _, width, height = toplevel.geometry
        # GTK draws the title bar itself here, above the 1280 by 800 content area; the minimum size
        # counts the same title bar.
        title_bar = height - 800
        self.assertEqual(width, 1280)
        self.assertTrue(0 <= title_bar < 100, toplevel.geometry)
        self.assertEqual(toplevel.min_size, (900, 600 + title_bar))
        self.assertFalse(toplevel.fullscreen)

    def test_the_loader_page_paints_its_turning_ring(self):
        def view():
            shot = parse_ppm(SESSION.weston.screenshot())
            area = page_area(shot)
            if area is None:
                return None
            left, top, right, bottom = area
            page = LoaderView(Shot(right - left, bottom - top, shot.crop_bytes(area)))
            return page if page.ring is not None else None
        page = wait_for(view, 60, interval=0.5, what="the loader's ring on screen")
        left, top, right, bottom = page.ring
        self.assertTrue(40 <= right - left <= 48 and 40 <= bottom - top <= 48, page.ring)
        self.assertLessEqual(abs((left + right) / 2 - page.centre[0]), 4, "the ring is not centred")


class BridgeTest(unittest.TestCase):
    """A local page in shell_host calls window commands over the page bridge."""

    def setUp(self):
        full = {"label": "full", "title": "full screen", "width": 400, "height": 300, "fullscreen": True}
        self.host = Host(windows=("main",), definitions=(full,))
        self.addCleanup(self.host.stop)

    def call(self, command, args=None):
        return self.host.invoke("main", "plugin:window|" + command, args)

    def test_positions_are_refused_and_the_rest_answers_as_on_x11(self):
        [output] = self.call("available_monitors")[1]
        self.assertEqual((output["name"], output["position"], output["size"], output["scaleFactor"]),
                         ("headless", {"x": 0, "y": 0}, {"width": 1600, "height": 1000}, 1))
        cases = [
            ("title", None, (True, "shell host main")),
            ("inner_size", None, (True, {"width": 1280, "height": 800})),
            ("is_fullscreen", None, (True, False)),
            ("current_monitor", None, (True, output)),
            ("monitor_from_point", {"x": 1599, "y": 999}, (True, output)),
            ("monitor_from_point", {"x": 1600, "y": 0}, (True, None)),
            ("inner_position", None, (False, WINDOW_UNKNOWN)),
            ("outer_position", None, (False, WINDOW_UNKNOWN)),
            ("outer_position", {"label": "full"}, (False, WINDOW_UNKNOWN)),
            ("cursor_position", None, (False, CURSOR_UNKNOWN)),
            # Wayland does not tell a program which monitor is the primary one.
            ("primary_monitor", None, (True, None)),
        ]
        for command, args, expected in cases:
            with self.subTest(command=command, args=args):
                self.assertEqual(self.call(command, args), expected)
        # Full screen as the definition asks, once the compositor has said so.
        wait_for(lambda: self.call("is_fullscreen", {"label": "full"}) == (True, True), what="full screen")
        self.assertTrue(next(t for t in SESSION.weston.toplevels() if t.title == "full screen").fullscreen)

    def test_a_maximised_window_reports_its_new_size_and_no_move(self):
        for tag, event in (("resized", "window:resized"), ("moved", "window:moved")):
            ok, value = self.host.run("main", self.host.listen_script(
                tag, f"window.__SHELL_BRIDGE__.invoke('plugin:event|listen', {{event: '{event}', handler: handler}})"))
            self.assertTrue(ok, value)
        self.assertEqual(self.call("internal_toggle_maximize"), (True, None))
        event = self.host.wait_event("main", lambda e: e["tag"] == "resized" and e["event"]["payload"]["label"] == "main")
        self.assertEqual(event["event"]["payload"]["width"], 1600)
        self.assertEqual(self.call("is_maximized"), (True, True))
        self.assertNotIn("moved", [e["tag"] for e in self.host.drain_events("main")])


if __name__ == "__main__":
    unittest.main()
