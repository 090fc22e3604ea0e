"""Files dragged onto the window from another program, with a real XDND drag source: the shell
takes them, the page stays, and the window's drag events reach a local page's listeners."""
import subprocess
import unittest

from integration_host import ReportServer, ShellHost, settle
from waiting import wait_for
from x_windows import inner_size
from xdnd_source import XdndSource

TITLE = "shell host main"
URIS = ["file:///tmp/a%20b.txt", "file:///tmp/%C3%A9t%C3%A9/", "https://example.invalid/not-a-file"]
PATHS = ["/tmp/a b.txt", "/tmp/été/"]


class FileDropTest(unittest.TestCase):
    def setUp(self):
        self.server = ReportServer()
        self.addCleanup(self.server.stop)
        self.host = ShellHost(("main", f"web_process/drop.html?{self.server.query()}"))
        self.addCleanup(self.host.stop)
        self.ready = self.server.wait_for_event("ready")
        self.server.wait_for_event("listening")
        self.window = self.host.wait_for_window(TITLE)
        _, height = inner_size(self.window)
        self.page_top = height - self.ready["innerHeight"]
        self.source = XdndSource(self.window, URIS)
        self.addCleanup(self.source.close)

    def drag_events(self, count):
        """The first `count` drag events, in the order in which the page received them."""
        self.server.wait_for_events("drag", count)
        reports = sorted(self.server.events("drag"), key=lambda r: r["order"])[:count]
        self.assertEqual([r["order"] for r in reports], list(range(count)))
        return [(r["message"]["event"], r["message"]["payload"]) for r in reports]

    def assert_page_stayed(self):
        """The same document at the same address, which saw no drag of its own."""
        def latest():
            reports = self.server.events("still-here")
            return reports[-1] if reports else None
        before = len(self.server.events("still-here"))
        wait_for(lambda: len(self.server.events("still-here")) > before + 1, 20, what="the page to report")
        now = latest()
        self.assertEqual((now["token"], now["href"]), (self.ready["token"], self.ready["href"]))
        self.assertEqual(now["seen"], [])

    def test_a_dropped_file_reaches_the_listeners_and_the_page_stays(self):
        self.source.enter()
        self.assertTrue(self.source.move(200, self.page_top + 300))
        self.assertTrue(self.source.move(260, self.page_top + 320))
        self.assertTrue(self.source.drop())
        self.assertEqual(self.drag_events(3), [
            ("window:drag-enter", {"label": "main", "paths": PATHS, "x": 200, "y": self.page_top + 300}),
            ("window:drag-over", {"label": "main", "x": 260, "y": self.page_top + 320}),
            ("window:drag-drop", {"label": "main", "paths": PATHS, "x": 260, "y": self.page_top + 320}),
        ])
        self.assertEqual(self.source.served, 1)
        self.assert_page_stayed()
        # A drop is no leave.
        self.assertEqual(len(self.server.events("drag")), 3)

    def test_a_drag_that_leaves_again_says_so_and_drops_nothing(self):
        self.source.enter()
        self.assertTrue(self.source.move(50, self.page_top + 50))
        self.source.leave()
        self.assertEqual(self.drag_events(2), [
            ("window:drag-enter", {"label": "main", "paths": PATHS, "x": 50, "y": self.page_top + 50}),
            ("window:drag-leave", {"label": "main"}),
        ])
        self.assert_page_stayed()
        settle(1)
        self.assertEqual(len(self.server.events("drag")), 2)

    def test_a_drag_within_the_page_stays_the_pages(self):
        # The real pointer drags the page's own draggable box a little way.
        x, y = 60, self.page_top + 30
        steps = [["mousemove", "--window", str(self.window), str(x), str(y)], ["mousedown", "1"]]
        steps += [["mousemove", "--window", str(self.window), str(x + d), str(y + d)] for d in range(5, 200, 15)]
        steps += [["mouseup", "1"]]
        for step in steps:
            subprocess.run(["xdotool", *step], check=True)
            settle(0.05)

        def page_seen():
            reports = self.server.events("still-here")
            return reports[-1]["seen"] if reports else []
        try:
            wait_for(lambda: any(s["name"] == "drop" for s in page_seen()), 20)
        except AssertionError:
            self.fail(f"the page saw no drop of its own drag; it saw {page_seen()}")
        self.assertEqual(page_seen()[0]["name"], "dragstart")
        self.assertEqual(self.server.events("drag"), [])


if __name__ == "__main__":
    unittest.main()
