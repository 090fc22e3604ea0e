"""Running shell_host on the test display, with a server on 127.0.0.1 that its pages report to.

The server also serves the test pages to the web view as remote pages (the same files the host
embeds), answers the cases a page asks for, and records every request, report and beacon.
"""
import json
import os
import subprocess
import sys
import tempfile
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path
from urllib.parse import parse_qs, urlsplit

from desktop import find_windows, wait_for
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


class _Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # The web view drops connections of loads it cancels; that is no fault of the test.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


class ReportServer:
    """An HTTP server for the pages of one test.

    GET serves `routes` (path -> (status, headers, body)) first, then /cases (the list `cases`, or
    when `cases` is a dict, its entry named by the query's `set`), then the test pages.
    POST /report and POST /beacon store the JSON body as a report or a beacon.
    """

    def __init__(self, cases=(), routes=None, rendezvous=False):
        self.cases = cases if isinstance(cases, dict) else list(cases)
        self.routes = dict(routes or {})
        self.reports = []
        self.beacons = []
        self.requests = []
        self.lock = threading.Lock()
        handler = self._handler()
        if rendezvous:
            self.httpd = None
            for port in RENDEZVOUS_PORTS:
                try:
                    self.httpd = _Server(("127.0.0.1", port), handler)
                    break
                except OSError:
                    continue
            if self.httpd is None:
                raise AssertionError(f"no free port among {list(RENDEZVOUS_PORTS)}")
        else:
            self.httpd = _Server(("127.0.0.1", 0), handler)
        self.port = self.httpd.server_address[1]
        self.base = f"http://127.0.0.1:{self.port}"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def _handler(self):
        server = self

        class Handler(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def send(self, status, body=b"", headers=()):
                self.send_response(status)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Access-Control-Allow-Headers", "*")
                self.send_header("Cache-Control", "no-store")
                for name, value in headers:
                    self.send_header(name, value)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def record(self, body=None):
                with server.lock:
                    server.requests.append((self.command, self.path))
                    if body is not None and self.path.split("?")[0] in ("/report", "/beacon"):
                        try:
                            value = json.loads(body)
                        except ValueError:
                            value = {"unreadable": body.decode("utf-8", "replace")}
                        (server.reports if self.path.startswith("/report") else server.beacons).append(value)

            def do_OPTIONS(self):
                self.record()
                self.send(204)

            def do_GET(self):
                self.record()
                path = self.path.split("?")[0]
                if path in server.routes:
                    status, headers, body = server.routes[path]
                    self.send(status, body, headers)
                elif path == "/cases":
                    chosen = server.cases
                    if isinstance(chosen, dict):
                        chosen = chosen[parse_qs(urlsplit(self.path).query)["set"][0]]
                    self.send(200, json.dumps(chosen).encode(), [("Content-Type", "application/json")])
                elif (PAGES / path.lstrip("/")).is_file() and ".." not in path:
                    file = PAGES / path.lstrip("/")
                    self.send(200, file.read_bytes(), [("Content-Type", _TYPES.get(file.suffix, "text/plain"))])
                else:
                    self.send(404, b"not here", [("Content-Type", "text/plain")])

            def do_POST(self):
                body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
                self.record(body)
                self.send(204)

        return Handler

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

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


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
