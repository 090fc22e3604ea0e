"""The real web view under faults a hostile page or the system can cause: its web process dying,
print requests from frames, and going back to a page kept in the back/forward cache."""
import os
import signal
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

from integration_host import ReportServer, ShellHost, settle
from waiting import wait_for
from x_windows import close_window

TITLE = "shell host main"


def children(pid):
    try:
        return [int(p) for p in Path(f"/proc/{pid}/task/{pid}/children").read_text().split()]
    except OSError:
        return []


def command_name(pid):
    try:
        return Path(f"/proc/{pid}/comm").read_text().strip()
    except OSError:
        return ""


def web_processes(pid):
    """The web processes below `pid`, found through their parents (a sandbox may sit between)."""
    found, todo = [], children(pid)
    while todo:
        child = todo.pop()
        if command_name(child).startswith("WebKitWebProces"):
            found.append(child)
        todo += children(child)
    return sorted(found)


def parent_of(pid):
    stat = Path(f"/proc/{pid}/stat").read_text()
    return int(stat.rsplit(")", 1)[1].split()[1])


def distinct_colours(window, region):
    """How many colours the window shows in `region` (WxH+X+Y of the window's content)."""
    with tempfile.TemporaryDirectory() as folder:
        shot = Path(folder) / "shot.png"
        subprocess.run(["import", "-window", str(window), str(shot)], check=True, capture_output=True)
        out = subprocess.run(["convert", str(shot), "-crop", region, "+repage", "-format", "%k", "info:"],
                             check=True, capture_output=True, text=True)
    return int(out.stdout.strip())


class WebProcessFaultsTest(unittest.TestCase):
    def start(self, url):
        self.server = ReportServer()
        self.addCleanup(self.server.stop)
        self.host = ShellHost(("main", url(self.server)))
        self.addCleanup(self.host.stop)
        self.window = self.host.wait_for_window(TITLE)

    def kill_the_web_process(self, reports_so_far):
        """Kills the web process once the page has reported `reports_so_far` times; answers its id."""
        self.server.wait_for_events("alive", reports_so_far)
        process = wait_for(lambda: web_processes(self.host.process.pid), 30, what="a web process")
        self.assertEqual(len(process), 1, process)
        os.kill(process[0], signal.SIGKILL)
        return process[0]

    def assert_closes_with_status_0(self):
        close_window(self.window)
        self.assertEqual(self.host.process.wait(timeout=15), 0, self.host.stderr())

    def test_a_killed_web_process_is_replaced_and_the_page_calls_again(self):
        self.start(lambda s: f"web_process/alive.html?{s.query()}")
        first = self.server.wait_for_event("alive")
        self.assertEqual(first["call"], {"ok": True, "value": "Orvane"})
        killed = self.kill_the_web_process(1)
        second = self.server.wait_for_events("alive", 2, timeout=60)[1]
        # The first page again, in a new process, with a working bridge.
        self.assertEqual(second, first)
        self.assertNotIn(killed, web_processes(self.host.process.pid))
        self.assertTrue(self.host.alive())
        self.assert_closes_with_status_0()

    def test_a_web_process_that_keeps_dying_leaves_a_message_and_a_closable_window(self):
        self.start(lambda s: f"web_process/alive.html?{s.query()}")
        self.kill_the_web_process(1)
        self.kill_the_web_process(2)
        self.server.wait_for_events("alive", 3, timeout=60)
        width, height = map(int, subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(self.window)],
                                                capture_output=True, text=True, check=True).stdout
                            .split("WIDTH=")[1].replace("HEIGHT=", "").split()[:2])
        middle = f"{width - 40}x{height // 4}+20+{height * 3 // 8}"
        # The page is blank: one colour across the middle of the window.
        wait_for(lambda: distinct_colours(self.window, middle) == 1, 30, what="the blank page")
        self.kill_the_web_process(3)
        # The third death within the minute: text takes the page's place ...
        wait_for(lambda: distinct_colours(self.window, middle) > 2, 30, what="the message")
        # ... and the page does not come back.
        settle(3)
        self.assertEqual(len(self.server.events("alive")), 3)
        self.assertEqual(web_processes(self.host.process.pid), [])
        self.assert_closes_with_status_0()

    def test_a_remote_page_printing_from_frames_opens_no_dialog_and_the_window_closes(self):
        self.start(lambda s: s.page_url("web_process/print_loop.html"))
        # Each request came back to the page, again and again.
        report = self.server.wait_for_events("printed", 20, timeout=60)[-1]
        self.assertGreaterEqual(report["asked"], 40)
        settle(1)
        self.assertEqual(self.host.all_windows(), [self.window])
        started = time.monotonic()
        self.assert_closes_with_status_0()
        self.assertLess(time.monotonic() - started, 10)

    def test_the_web_process_runs_in_the_sandbox(self):
        self.start(lambda s: f"web_process/alive.html?{s.query()}")
        self.server.wait_for_event("alive")
        [process] = web_processes(self.host.process.pid)
        ancestors, pid = [], parent_of(process)
        while pid != self.host.process.pid:
            ancestors.append(command_name(pid))
            pid = parent_of(pid)
        self.assertIn("bwrap", ancestors)
        # It sees a file system of its own, without the user's files.
        self.assertNotEqual(os.readlink(f"/proc/{process}/ns/mnt"), os.readlink(f"/proc/{self.host.process.pid}/ns/mnt"))
        secret = Path(self.host.home.name) / "private.txt"
        secret.write_text("the user's own\n")
        self.assertTrue(Path(f"/proc/{self.host.process.pid}/root{secret}").exists())
        self.assertFalse(Path(f"/proc/{process}/root{secret}").exists())

    def test_going_back_to_a_local_page_runs_it_again(self):
        self.start(lambda s: f"web_process/loader.html?{s.query()}")
        self.assertEqual(self.server.wait_for_event("loader")["runs"], 1)
        self.server.wait_for_event("away")
        # The page's script ran again: it was not handed back from the cache as it stood.
        self.assertEqual(self.server.wait_for_events("loader", 2, timeout=30)[1]["runs"], 2)
        self.assert_closes_with_status_0()


if __name__ == "__main__":
    unittest.main()
