"""Running shell_host on the test display, with a server on 127.0.0.1 that its pages report to.

The server also serves the test pages to the web view as remote pages (the same files the host
embeds), answers the cases a page asks for, and records every request, report and beacon.
"""
import json
import os
import subprocess
import tempfile
import threading
import time
from pathlib import Path

from desktop import find_windows, wait_for
from page_server import PageServer
from scratch_home import ScratchHome

HOST = os.environ["SHELL_HOST"]
# The first line of a report of AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer.
SANITIZER_REPORTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", ": runtime error: ")
PAGES = Path(__file__).resolve().parent / "pages"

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



class ShellHost:
    """One run of shell_host with a fresh, empty home directory.

    `windows` are (label, content address) pairs; standard output and error go to files, so that
    a chatty web view can never block the host on a full pipe.
    """

    def __init__(self, *windows, args=()):
        self.home = ScratchHome("shell-host-home-")
        self.logs = tempfile.TemporaryDirectory(prefix="shell-host-logs-")
        environment = dict(os.environ)
        environment.update({"HOME": self.home.name})
        for name in ("XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DOWNLOAD_DIR"):
            environment.pop(name, None)
        command = [HOST]
        for label, url in windows:
            command += ["--window", f"{label}={url}"]
        command += list(args)
        self.stdout_path = Path(self.logs.name) / "stdout"
        self.stderr_path = Path(self.logs.name) / "stderr"
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.process = subprocess.Popen(command, env=environment, stdout=out, stderr=err,
                                            stdin=subprocess.DEVNULL)

    def stderr(self):
        return self.stderr_path.read_text(errors="replace")

    def alive(self):
        return self.process.poll() is None

    def windows(self, title):
        return find_windows(title)

    def all_windows(self):
        """Every visible window of the host process, whatever its title."""
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                             capture_output=True, text=True)
        return sorted(int(line) for line in out.stdout.split())

    def wait_for_window(self, title, timeout=20.0):
        def found():
            if not self.alive():
                raise AssertionError(f"shell_host exited with {self.process.returncode}: {self.stderr()}")
            windows = find_windows(title)
            return windows[0] if windows else None
        return wait_for(found, timeout, what=f"the window '{title}'")

    def files_in_home(self):
        """Every file below the home directory, as paths relative to it."""
        root = Path(self.home.name)
        return sorted(str(p.relative_to(root)) for p in root.rglob("*") if p.is_file())

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        # In the sanitizer tree a report ends the host; the test may not have noticed.
        reports = [line for line in self.stderr().splitlines() if any(m in line for m in SANITIZER_REPORTS)]
        self.home.cleanup()
        self.logs.cleanup()
        if reports:
            raise AssertionError("shell_host reported: " + "; ".join(reports))


def settle(seconds):
    """Time for something that must not happen to show itself."""
    time.sleep(seconds)
