"""Small HTTP servers on 127.0.0.1 that the test pages talk to.

`PageServer` is the plumbing every suite shares: a threaded server on a port of
its own, answers that any origin may read (the pages calling it are of another
origin: the app scheme, a remote test page), no request logging, and quiet
about connections the web view drops. A subclass says how to answer.
`RoundServer` is the protocol of pages that run rounds of steps for a test.
"""
import json
import queue
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

JSON = ("Content-Type", "application/json")


class Request:
    """One request: its method, path (without the query), query and body."""

    def __init__(self, command, target, body):
        parts = urlsplit(target)
        self.command = command
        self.target = target
        self.path = parts.path
        self.query = parse_qs(parts.query)
        self.body = body

    def json(self):
        return json.loads(self.body or b"null")


class _Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # The web view drops the connections of loads it cancels and of pages that go away (a reload,
        # the host stopped); that is no fault of the test.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


class PageServer:
    """Serves on the first free port of `ports` (0: any), on a thread of its own.

    Subclasses answer GET and POST in `answer(request)` with (status, body, headers); OPTIONS is
    answered 204. `seen(request)` is told of every request first. keep_alive: HTTP/1.1 with
    persistent connections instead of one connection a request.
    """

    def __init__(self, ports=(0,), keep_alive=False):
        handler = self._handler(keep_alive)
        self.httpd = None
        for port in ports:
            try:
                self.httpd = _Server(("127.0.0.1", port), handler)
                break
            except OSError:
                continue
        if self.httpd is None:
            raise AssertionError(f"no free port among {list(ports)}")
        self.port = self.httpd.server_address[1]
        self.base = f"http://127.0.0.1:{self.port}"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def seen(self, request):
        pass

    def answer(self, request):
        raise NotImplementedError

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()

    def _handler(self, keep_alive):
        server = self

        class Handler(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1" if keep_alive else "HTTP/1.0"

            def log_message(self, *args):
                pass

            def send(self, status, body=b"", headers=()):
                self.send_response(status)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS")
                self.send_header("Access-Control-Allow-Headers", "*")
                self.send_header("Cache-Control", "no-store")
                for name, value in headers:
                    self.send_header(name, value)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def handle_request(self, body=None):
                request = Request(self.command, self.path, body)
                server.seen(request)
                if self.command == "OPTIONS":
                    self.send(204)
                else:
                    self.send(*server.answer(request))

            def do_OPTIONS(self):
                self.handle_request()

            def do_GET(self):
                self.handle_request()

            def do_POST(self):
                self.handle_request(self.rfile.read(int(self.headers.get("Content-Length", 0))))

        return Handler


class RoundServer(PageServer):
    """Hands rounds of steps to a page and collects how they went.

    Each GET takes the next round the test put in `rounds` (waiting up to 10 s; an empty round
    otherwise, and the page asks again). The page posts its first message to /ready, the events
    it forwards to /event and how a round went anywhere else (`done`).
    """

    def __init__(self):
        self.rounds = queue.Queue()
        self.done = queue.Queue()
        self.ready = queue.Queue()
        self.events = queue.Queue()
        super().__init__()

    def answer(self, request):
        if request.command == "GET":
            try:
                round_ = self.rounds.get(timeout=10)
            except queue.Empty:
                round_ = {}
            return 200, json.dumps(round_).encode(), [JSON]
        {"/ready": self.ready, "/event": self.events}.get(request.path, self.done).put(request.json())
        return 204, b"", ()
