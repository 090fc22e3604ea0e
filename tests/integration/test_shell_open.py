"""The open command and the link script in the real shell: pages in a real web view call the command or
have their links clicked with the real mouse, and a recording stand-in takes the opener's place."""
import json
import os
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

from integration_host import ReportServer
from launcher import App
from waiting import wait_for
from x_windows import find_windows, inner_size

HOST = os.environ["SHELL_HOST"]
TITLE = "shell host main"
PATTERN = r"^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+"
VALIDATION = "Scoped command argument at position 0 was found, but failed regex validation "


class RecordingOpener:
    """A stand-in opener: each run writes its arguments, NUL-separated, to a file of its own. It fails
    with status 1 when asked for the application Chromium, so that a failed launch can be seen."""

    def __init__(self):
        self.folder = tempfile.TemporaryDirectory(prefix="shell-open-")
        self.runs_dir = Path(self.folder.name) / "runs"
        self.runs_dir.mkdir()
        self.program = Path(self.folder.name) / "opener"
        self.program.write_text(
            "#!/bin/sh\n"
            f"record='{self.runs_dir}'/$$\n"
            "printf '%s\\0' \"$@\" > \"$record.tmp\"\n"
            "mv \"$record.tmp\" \"$record.done\"\n"
            "[ \"$3\" = Chromium ] && exit 1\n"
            "exit 0\n")
        self.program.chmod(0o755)

    def runs(self):
        """The argument lists of the finished runs, sorted."""
        found = []
        for record in self.runs_dir.glob("*.done"):
            found.append(record.read_bytes().decode().split("\0")[:-1])
        return sorted(found)

    def wait_for_runs(self, count, timeout=10.0):
        wait_for(lambda: len(self.runs()) >= count, timeout, what=f"{count} opener runs")
        return self.runs()

    def cleanup(self):
        self.folder.cleanup()


class TestServer(ReportServer):
    """Serves the cases and the remote copy of the test pages; any other path is a page elsewhere."""

    def __init__(self, cases=()):
        super().__init__(cases, fallback=(200, [("Content-Type", "text/html")],
                                          b"<!DOCTYPE html><title>elsewhere</title>"))

    def wait_for_events(self, name, count=1, timeout=30.0):
        """Every report named `name`, once there are `count`: a test that expects one sees a second."""
        super().wait_for_events(name, count, timeout)
        return self.events(name)


class ShellOpenTestCase(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        self.opener = RecordingOpener()
        self.addCleanup(self.opener.cleanup)

    def serve(self, cases=()):
        self.server = TestServer(cases)
        self.addCleanup(self.server.stop)
        return self.server

    def host(self, url, *args):
        app = App(HOST, "--window", f"main={url}", "--opener", str(self.opener.program), *args)
        self.addCleanup(app.stop)
        return app


class OpenCommandTest(ShellOpenTestCase):
    """What a local page gets when it calls plugin:shell|open, and what the opener receives."""

    def call(self, cases, *host_args):
        server = self.serve([args for args, _ in cases])
        self.host(f"shell_open/calls.html?port={server.port}", *host_args)
        [report] = server.wait_for_events("calls")
        self.assertEqual(report["results"], [result for _, result in cases])

    def test_addresses_reach_the_opener_as_sent_and_refusals_arrive_as_their_texts(self):
        tricky = "https://ab/?q=\"x\"&r='y'\n$(id); `id` | \\ \u00fc"
        self.call([
            ({"args": {"path": "https://ab"}}, {"ok": True, "value": None}),
            ({"args": {"path": tricky}}, {"ok": True, "value": None}),
            ({"args": {"path": "mailto:ab", "with": "SAFARI"}}, {"ok": True, "value": None}),
            ({"args": {"path": "HTTPS://ab"}}, {"ok": False, "value": VALIDATION + PATTERN}),
            ({"args": {"path": "https://a"}}, {"ok": False, "value": VALIDATION + PATTERN}),
            ({"args": {"path": "tel:+12"}}, {"ok": False, "value": VALIDATION + PATTERN}),
            ({"args": {"path": "https://ab", "with": " Safari"}},
             {"ok": False, "value": "invalid args `with` for command `open`: unknown program  Safari"}),
            ({"args": {"path": "ftp://ab", "with": "edge"}},
             {"ok": False, "value": "invalid args `with` for command `open`: unknown program edge"}),
            ({"args": {}},
             {"ok": False, "value": "invalid args `path` for command `open`: command open missing required key path"}),
            ({"args": {"path": 5}}, {"ok": False, "value":
                "invalid args `path` for command `open`: invalid type: integer `5`, expected a string"}),
            ({"bytes": [1, 2, 3]}, {"ok": False, "value":
                "invalid args `path` for command `open`: command open expected a value for key path but the IPC "
                "call used a bytes payload"}),
            ({"args": {"path": "tel:12", "with": "chromium"}}, {"ok": False, "value":
                f"Scoped shell IO error: Launcher {self.opener.program} tel:12 -a Chromium failed with exit status: 1"}),
        ])
        expected = sorted([["https://ab"], [tricky], ["mailto:ab", "-a", "Safari"], ["tel:12", "-a", "Chromium"]])
        self.assertEqual(self.opener.wait_for_runs(len(expected)), expected)
        time.sleep(0.5)  # a refused call that started an opener anyway would show by now
        self.assertEqual(self.opener.runs(), expected)

    def test_a_pattern_setting_replaces_the_default_and_is_anchored_at_both_ends(self):
        self.call([
            ({"args": {"path": "mailto:x"}}, {"ok": True, "value": None}),
            ({"args": {"path": "https://ab"}}, {"ok": False, "value": VALIDATION + "^mailto:.$"}),
            ({"args": {"path": "mailto:xy"}}, {"ok": False, "value": VALIDATION + "^mailto:.$"}),
        ], "--plugins", json.dumps({"shell": {"open": "mailto:."}}))
        self.assertEqual(self.opener.wait_for_runs(1), [["mailto:x"]])

    def test_a_false_setting_refuses_every_address(self):
        refused = {"ok": False, "value": VALIDATION + "disabled^"}
        self.call([({"args": {"path": "https://ab"}}, refused), ({"args": {"path": "mailto:ab"}}, refused)],
                  "--plugins", json.dumps({"shell": {"open": False}}))
        time.sleep(0.5)
        self.assertEqual(self.opener.runs(), [])

    def test_a_setting_that_cannot_be_used_stops_the_start_with_status_101(self):
        prefix = "error while running the application: "
        cases = [
            # The rest of this line is the pattern compiler's own description.
            ({"shell": {"open": "("}}, prefix + "invalid regex ^($: ", False),
            ({"shell": {"open": 5}}, prefix + "plugins > shell > open: invalid type: integer `5`, expected a boolean "
                                              "or a regex pattern string", True),
            ({"shell": "https://.*"}, prefix + "plugins > shell: invalid type: string \"https://.*\", expected a map",
             True),
        ]
        for plugins, line, whole in cases:
            with self.subTest(plugins=plugins):
                app = self.host("shell_open/calls.html", "--plugins", json.dumps(plugins))
                status, _, err = app.wait()
                self.assertEqual(status, 101, err)
                lines = err.splitlines()
                self.assertTrue(any(l == line if whole else l.startswith(line) for l in lines), err)
                self.assertEqual(find_windows(TITLE), [])


class LinkScriptTest(ShellOpenTestCase):
    """Clicks on links, with the real mouse on the window or dispatched by the page itself."""

    def open_links(self, remote=False, query=""):
        server = self.serve()
        page = f"shell_open/links.html?port={server.port}{query}"
        app = self.host(f"{server.base}/{page}" if remote else page)
        self.app = app
        return server

    def ready(self, server):
        [ready] = server.wait_for_events("ready")
        window = wait_for(lambda: (find_windows(TITLE) or [None])[0], what="the window")
        # Whatever the window shows above the page (a menu bar) shifts the page down.
        _, height = inner_size(window)
        self.page_top = height - ready["innerHeight"]
        self.assertGreaterEqual(self.page_top, 0)
        return window

    def click(self, server, window, x, y, clicks_so_far=0):
        subprocess.run(["xdotool", "mousemove", "--window", str(window), str(x), str(self.page_top + y),
                        "click", "1"], check=True)
        return server.wait_for_events("click", clicks_so_far + 1)[clicks_so_far]

    def assert_stays(self, server, window, href, count=1):
        stays = server.wait_for_events("still-here", count)
        self.assertEqual(stays[count - 1]["href"], href)
        self.assertEqual(find_windows(TITLE), [window])

    def test_a_blank_link_click_on_a_local_page_opens_outside_and_the_page_stays(self):
        server = self.open_links()
        window = self.ready(server)
        href = server.events("ready")[0]["href"]
        self.assertTrue(href.startswith("app://localhost/shell_open/links.html"), href)

        # The image inside the link is what the mouse hits.
        click = self.click(server, window, 200, 175)
        self.assertEqual(click, {"event": "click", "id": "image", "href": "https://ab.test/opened?via=image",
                                 "defaultPrevented": True, "trusted": True})
        self.assertEqual(self.opener.wait_for_runs(1), [["https://ab.test/opened?via=image"]])
        self.assert_stays(server, window, href)

        click = self.click(server, window, 500, 175, clicks_so_far=1)
        self.assertEqual((click["id"], click["defaultPrevented"]), ("span", True))
        self.assertEqual(self.opener.wait_for_runs(2), [["https://ab.test/opened?via=image"], ["mailto:ab"]])
        self.assert_stays(server, window, href, count=2)
        # The calls resolved: nothing was left rejected.
        self.assertEqual(server.events("rejection"), [])

    def test_a_blank_link_click_on_a_remote_page_is_cancelled_and_refused(self):
        server = self.open_links(remote=True)
        window = self.ready(server)
        href = server.events("ready")[0]["href"]
        self.assertTrue(href.startswith(f"{server.base}/shell_open/links.html"), href)

        click = self.click(server, window, 200, 175)
        self.assertEqual(click, {"event": "click", "id": "image", "href": "https://ab.test/opened?via=image",
                                 "defaultPrevented": True, "trusted": True})
        # The script's call is not handled, so the page sees the refusal as an unhandled rejection.
        [rejection] = server.wait_for_events("rejection")
        self.assertEqual(rejection["reason"], "Command plugin:shell|open not allowed by ACL")
        self.assert_stays(server, window, href)
        self.assertEqual(self.opener.runs(), [])

    def test_links_that_are_not_for_a_new_window_with_our_schemes_are_left_to_the_web_view(self):
        server = self.open_links()
        window = self.ready(server)
        href = server.events("ready")[0]["href"]

        # Links to other schemes ask the web view for a new window, which it declines.
        for n, (x, expected_id, scheme) in enumerate([(500, "ftp", "ftp://"), (800, "blob", "blob:")]):
            with self.subTest(expected_id):
                click = self.click(server, window, x, 425, clicks_so_far=n)
                self.assertEqual((click["id"], click["defaultPrevented"], click["trusted"]),
                                 (expected_id, False, True))
                self.assertTrue(click["href"].startswith(scheme), click["href"])
                self.assert_stays(server, window, href, count=n + 1)

        # A link without target "_blank" navigates the window itself.
        click = self.click(server, window, 200, 425, clicks_so_far=2)
        self.assertEqual((click["id"], click["href"], click["defaultPrevented"]),
                         ("same-window", f"{server.base}/navigated", False))
        wait_for(lambda: server.asked_for("/navigated"), 10, what="the window to follow the link")
        time.sleep(1)
        self.assertEqual(self.opener.runs(), [])
        self.assertEqual(find_windows(TITLE), [window])

    def test_the_first_link_above_the_target_decides_and_the_handler_stays_on_the_first_body(self):
        server = self.open_links(query="&synthetic=1")
        [report] = server.wait_for_events("synthetic")
        self.assertEqual(report["results"], [
            {"id": "text", "defaultPrevented": True},      # a text node inside a link
            {"id": "inner", "defaultPrevented": False},    # an ftp link inside an https one: the outer is not looked at
            {"id": "between", "defaultPrevented": True},   # an element between the two belongs to the outer link
            {"id": "upper", "defaultPrevented": False},    # the target must be "_blank" exactly
            {"id": "no-href", "defaultPrevented": False},  # an empty address
            {"id": "late", "defaultPrevented": False},     # a body that replaced the first one has no handler
        ])
        self.assertEqual(self.opener.wait_for_runs(2), [["https://outer.test/"], ["tel:12"]])
        time.sleep(0.5)
        self.assertEqual(self.opener.runs(), [["https://outer.test/"], ["tel:12"]])


if __name__ == "__main__":
    unittest.main()
