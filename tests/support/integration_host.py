"""Running shell_host on the test display, with a server on 127.0.0.1 that its pages report to.

The server also serves the test pages to the web view as remote pages (the same files the host
embeds), answers the cases a page asks for, and records every request, report and beacon.
"""
import json
import os
import subprocess
import threading
import time
from pathlib import Path

from launcher import Program
from page_server import PageServer
from waiting import wait_for
from x_windows import find_windows

HOST = os.environ["SHELL_HOST"]
# The first line of a report of AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer.
SANITIZER_REPORTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", ": runtime error: ")
# The test pages, which shell_host also embeds.
PAGES = Path(__file__).resolve().parents[1] / "integration" / "pages"

# The host's first page is the app origin itself, which has no query to name
# the server's port; that page tries these, and the server takes the first
# free one. They lie below the kernel's range for ephemeral ports.
RENDEZVOUS_PORTS = range(28711, 28719)

_TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".json": "application/json"}


class ReportServer(PageServer):
    """An HTTP server for the pages of one test.

    GET serves `routes` (path -> (status, headers, body)) first, then /cases (the list `cases`, or
    when `cases` is a dict, its entry named by the query's `set`), then the test pages, and
    `fallback` (status, headers, body) for any other path. POST /report and POST /beacon store
    the JSON body as a report or a beacon. Every request is recorded.
    """

    def __init__(self, cases=(), routes=None, rendezvous=False,
                 fallback=(404, [("Content-Type", "text/plain")], b"not here")):
        self.cases = cases if isinstance(cases, dict) else list(cases)
        self.routes = dict(routes or {})
        self.fallback = fallback
        self.reports = []
        self.beacons = []
        self.requests = []
        self.lock = threading.Lock()
        super().__init__(RENDEZVOUS_PORTS if rendezvous else (0,), keep_alive=True)

    def seen(self, request):
        with self.lock:
            self.requests.append((request.command, request.target))
            if request.body is not None and request.path in ("/report", "/beacon"):
                try:
                    value = json.loads(request.body)
                except ValueError:
                    value = {"unreadable": request.body.decode("utf-8", "replace")}
                (self.reports if request.path == "/report" else self.beacons).append(value)

    def answer(self, request):
        if request.command == "POST":
            return 204, b"", ()
        path = request.path
        file = PAGES / path.lstrip("/")
        if path in self.routes:
            status, headers, body = self.routes[path]
        elif path == "/cases":
            chosen = self.cases
            if isinstance(chosen, dict):
                chosen = chosen[request.query["set"][0]]
            status, headers, body = 200, [("Content-Type", "application/json")], json.dumps(chosen).encode()
        elif file.is_file() and ".." not in path:
            status, headers, body = 200, [("Content-Type", _TYPES.get(file.suffix, "text/plain"))], file.read_bytes()
        else:
            status, headers, body = self.fallback
        return status, body, headers

    def events(self, name):
        with self.lock:
            return [r for r in self.reports if r.get("event") == name]

    def wait_for_events(self, name, count=1, timeout=30.0):
        """The first `count` reports named `name`, waiting for them to arrive."""
        return wait_for(lambda: self.events(name)[:count] if len(self.events(name)) >= count else None,
                        timeout, interval=0.05, what=f"{count} '{name}' report(s)")[:count]

    def wait_for_event(self, name, timeout=30.0):
        return self.wait_for_events(name, 1, timeout)[0]

    def asked_for(self, path):
        with self.lock:
            return any(p.split("?")[0] == path for _, p in self.requests)

    def page_url(self, page, **query):
        """The address of a test page on this server, with its port in the query."""
        return f"{self.base}/{page}?{self.query(**query)}"

    def query(self, **query):
        items = {"port": self.port, **query}
        return "&".join(f"{k}={v}" for k, v in items.items())


class ShellHost(Program):
    """One run of shell_host with a fresh, empty home directory; `windows` are (label, content
    address) pairs."""

    def __init__(self, *windows, args=()):
        command = [HOST]
        for label, url in windows:
            command += ["--window", f"{label}={url}"]
        super().__init__(command + list(args), home_prefix="shell-host-home-")

    def windows(self, title):
        return find_windows(title)

    def all_windows(self):
        """Every visible window of the host process, whatever its title."""
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                             capture_output=True, text=True)
        return sorted(int(line) for line in out.stdout.split())

    def files_in_home(self):
        """Every file below the home directory, as paths relative to it."""
        root = Path(self.home.name)
        return sorted(str(p.relative_to(root)) for p in root.rglob("*") if p.is_file())

    def stop(self):
        self.end()
        # In the sanitizer tree a report ends the host; the test may not have noticed.
        reports = [line for line in self.stderr().splitlines() if any(m in line for m in SANITIZER_REPORTS)]
        self.cleanup()
        if reports:
            raise AssertionError("shell_host reported: " + "; ".join(reports))


def settle(seconds):
    """Time for something that must not happen to show itself."""
    time.sleep(seconds)
