"""New windows, downloads and navigation in the real web view, driven with the real mouse."""
import subprocess
import unittest
from pathlib import Path

from integration_host import ReportServer, ShellHost, settle
from waiting import wait_for
from x_windows import inner_size

TITLE = "shell host main"


class WindowPolicyTest(unittest.TestCase):
    def open(self, page, routes=None, remote=False):
        self.server = ReportServer(routes=routes)
        self.addCleanup(self.server.stop)
        self.host = ShellHost(("main", self.server.page_url(page) if remote else f"{page}?{self.server.query()}"))
        self.addCleanup(self.host.stop)
        ready = self.server.wait_for_event("ready")
        self.window = self.host.wait_for_window(TITLE)
        # Whatever the window shows above the page (a menu bar) shifts the page down.
        _, height = inner_size(self.window)
        self.page_top = height - ready["innerHeight"]
        self.assertGreaterEqual(self.page_top, 0)
        return ready

    def click(self, x, y, box, clicks_so_far):
        """Clicks the page at (x, y) and answers what the page says 1.5 s later."""
        subprocess.run(["xdotool", "mousemove", "--window", str(self.window), str(x), str(self.page_top + y),
                        "click", "1"], check=True)

        def later():
            for report in self.server.events("still-here"):
                if len(report["clicks"]) > clicks_so_far and report["sinceClick"] >= 1500:
                    return report
            return None
        report = wait_for(later, 30, what=f"the page to tell of the click on '{box}'")
        self.assertEqual(report["clicks"], [*report["clicks"][:clicks_so_far], {"id": box, "trusted": True}])
        return report

    def assert_one_window(self):
        self.assertEqual(self.host.windows(TITLE), [self.window])
        self.assertEqual(self.host.all_windows(), [self.window])

    def test_requests_for_new_windows_are_declined(self):
        ready = self.open("content/windows.html")
        boxes = [("open", 200, 175), ("link", 500, 175), ("about", 800, 175), ("form", 200, 425), ("post", 500, 425)]
        for n, (box, x, y) in enumerate(boxes):
            with self.subTest(box):
                stay = self.click(x, y, box, n)
                self.assertEqual((stay["token"], stay["href"]), (ready["token"], ready["href"]))
                self.assert_one_window()
        # A script's window.open answers null.
        self.assertIsNone(stay["opened"])
        # Any window that had opened would have loaded the index page, which reports.
        self.assertEqual(self.server.events("index"), [])
        self.assert_one_window()

    def downloads(self, remote):
        routes = {
            "/file.bin": (200, [("Content-Type", "application/octet-stream")], bytes(range(256)) * 64),
            "/attachment": (200, [("Content-Type", "text/plain"),
                                  ("Content-Disposition", 'attachment; filename="shell-host-attachment.txt"')],
                            b"an attachment\n"),
        }
        ready = self.open("content/downloads.html", routes, remote)
        for n, (box, x) in enumerate([("download", 200), ("remote-file", 500), ("attachment", 800)]):
            with self.subTest(box):
                stay = self.click(x, 175, box, n)
                self.assertEqual((stay["token"], stay["href"]), (ready["token"], ready["href"]))
        # The two navigations reached the server: the web view asked and then refused.
        self.assertTrue(self.server.asked_for("/file.bin"))
        self.assertTrue(self.server.asked_for("/attachment"))
        settle(1)
        home = Path(self.host.home.name)
        names = {"shell-host-download.html", "file.bin", "shell-host-attachment.txt", "attachment"}
        # A download in progress may carry a suffix of its own.
        written = [path for path in self.host.files_in_home() if any(Path(path).name.startswith(n) for n in names)]
        self.assertEqual(written, [])
        downloads = home / "Downloads"
        self.assertEqual(sorted(downloads.rglob("*")) if downloads.exists() else [], [])
        self.assert_one_window()

    def test_downloads_from_a_local_page_write_nothing_and_the_page_stays(self):
        self.downloads(remote=False)

    def test_downloads_from_a_remote_page_write_nothing_and_the_page_stays(self):
        # Here the download link is the server's own: the web view could fetch it.
        self.downloads(remote=True)

    def test_a_local_page_may_send_the_window_to_a_remote_page(self):
        server = ReportServer()
        self.addCleanup(server.stop)
        host = ShellHost(("main", f"content/navigate.html?{server.query()}"))
        self.addCleanup(host.stop)
        arrived = server.wait_for_event("index")
        self.assertEqual(arrived["from"], "navigate")
        self.assertEqual(arrived["href"], f"{server.base}/index.html?port={server.port}&from=navigate")
        self.assertTrue(arrived["shell"])  # the remote page got the shell's scripts too
        window = host.wait_for_window(TITLE)
        self.assertEqual(host.all_windows(), [window])


if __name__ == "__main__":
    unittest.main()
