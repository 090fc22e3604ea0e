"""The real app against a hostile stand-in dashboard: a 300 MiB message and a burst of calls. The
window keeps answering, the app's memory stays bounded, and closing the window still ends it with 0."""
import os
import sys
import threading
import unittest
from pathlib import Path

from standin import DASHBOARD, Scenario, ensure_sdk
from x_windows import close_window

BINARY = os.environ["ORVANE_DESKTOP"]
FLOOD_MIB = 300
BURST = 300
LIMIT = 96 * 1024 * 1024
# The app's own process never holds a message it refuses: far below one copy of it.
APP_PEAK_LIMIT_KIB = 256 * 1024


def setUpModule():
    ensure_sdk()


def kib(status, field):
    for line in status.splitlines():
        if line.startswith(field + ":"):
            return int(line.split()[1])
    return 0


def process_tree(root):
    """`root` and every process below it."""
    children = {}
    for entry in Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                fields = (entry / "stat").read_text().rsplit(")", 1)[1].split()
            except OSError:
                continue
            children.setdefault(int(fields[1]), []).append(int(entry.name))
    tree, todo = [], [root]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo += children.get(pid, [])
    return tree


class MemoryWatch(threading.Thread):
    """Samples the resident and proportional set sizes of a process tree until stopped."""

    def __init__(self, root):
        super().__init__(daemon=True)
        self.root = root
        self.stopping = threading.Event()
        self.peak_rss = self.peak_pss = 0
        self.peak_hwm = {}  # pid -> its own peak resident size, as the kernel keeps it

    def run(self):
        while not self.stopping.wait(0.1):
            rss = pss = 0
            for pid in process_tree(self.root):
                try:
                    status = Path(f"/proc/{pid}/status").read_text()
                    rollup = Path(f"/proc/{pid}/smaps_rollup").read_text()
                except OSError:
                    continue
                rss += kib(status, "VmRSS")
                pss += kib(rollup, "Pss")
                self.peak_hwm[pid] = (Path(f"/proc/{pid}/comm").read_text().strip(), kib(status, "VmHWM"))
            self.peak_rss, self.peak_pss = max(self.peak_rss, rss), max(self.peak_pss, pss)

    def stop(self):
        self.stopping.set()
        self.join()


class HostileDashboardTest(unittest.TestCase):
    def test_a_300_mib_message_and_a_burst_leave_the_window_answering_and_memory_bounded(self):
        scenario = Scenario(BINARY, desktop_url=f"{DASHBOARD}?flood={FLOOD_MIB}&burst={BURST}")
        scenario.__enter__()
        self.addCleanup(scenario.__exit__, None, None, None)
        app = scenario.app.process
        watch = MemoryWatch(app.pid)
        watch.start()
        self.addCleanup(lambda: watch.stopping.set())
        standin = scenario.standin
        [report] = standin.wait_for(lambda: standin.reports("flood"), timeout=90, what="the flood's report")
        watch.stop()
        app_name, app_peak = watch.peak_hwm[app.pid]
        print(f"\npeak of the app's process tree: RSS {watch.peak_rss // 1024} MiB, PSS {watch.peak_pss // 1024} MiB; "
              "each process's own peak: " + ", ".join(f"{name} {hwm // 1024} MiB" for name, hwm in
                                                     watch.peak_hwm.values()), file=sys.stderr)

        # Refused in the page, before it was copied anywhere.
        huge = report["huge"]
        self.assertEqual(huge["outcome"], "rejected", huge)
        self.assertRegex(huge["value"], rf"^the call is \d+ characters long, more than the {LIMIT} the page bridge "
                                        r"carries$")
        # Every call of the burst and the one after it: refused as every dashboard call is.
        self.assertEqual(report["burstCount"], BURST)
        self.assertEqual(report["burst"], ["rejected: Command plugin:app|name not allowed by ACL"])
        self.assertEqual(report["later"], {"outcome": "rejected", "value": "Command plugin:app|version not allowed by ACL"})
        self.assertLess(report["laterMs"], 5000)
        self.assertLess(app_peak, APP_PEAK_LIMIT_KIB, f"{app_name} peaked at {app_peak} KiB")

        # The window still closes at once, and the app ends with 0.
        close_window(scenario.window)
        status, _, err = scenario.app.wait(timeout=30)
        self.assertEqual(status, 0, err)
        self.assertNotIn("page bridge:", err)


if __name__ == "__main__":
    unittest.main()
