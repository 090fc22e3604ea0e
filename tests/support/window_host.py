"""The real shell (shell_host) with pages that the test drives.

Each window shows window_families/driven.html, which fetches scripts from a
small HTTP server of the test, runs them and posts back how they settled;
events that reach the page's handlers are posted too. So a test can call any
command from a real page and compare the answer with the real window.
"""
import json
import os
import queue
import re
import subprocess
import threading
import time

from launcher import Program
from page_server import JSON, PageServer
from waiting import wait_for

SHELL_HOST = os.environ.get("SHELL_HOST", "")
PAGE = "window_families/driven.html"


class _JobServer(PageServer):
    """Hands scripts to the driven pages and collects their results and events.

    Unlike the rounds of RoundServer, one server here serves every window: each page names itself
    and the load it belongs to in the query, has its own queues, and a job taken by a page that has
    since reloaded is put back for the page that shows now.
    """

    def __init__(self):
        self.lock = threading.Lock()
        self.jobs = {}      # page -> queue of {"id", "script"}
        self.results = {}   # job id -> queue with one outcome
        self.events = {}    # page -> queue of {"tag", "event"}
        self.ready = {}     # page -> threading.Event
        self.instance = {}  # page -> the load of the page that is showing now
        self.next_id = 1
        super().__init__()

    def of(self, table, page, make):
        with self.lock:
            if page not in table:
                table[page] = make()
            return table[page]

    def answer(self, request):
        page, instance = request.query.get("page", [""])[0], request.query.get("instance", [""])[0]
        if request.command == "GET":
            if request.path != "/next":
                return 404, b"", [JSON]
            jobs = self.of(self.jobs, page, queue.Queue)
            try:
                job = jobs.get(timeout=10)
            except queue.Empty:
                job = {"id": 0}
            with self.lock:
                stale = self.instance.get(page) != instance
            if stale and job["id"]:
                jobs.put(job)
                job = {"id": 0}
            return 200, json.dumps(job).encode(), [JSON]
        body = request.json()
        if request.path == "/ready":
            with self.lock:
                self.instance[page] = instance
            self.of(self.ready, page, threading.Event).set()
        elif request.path == "/done":
            self.of(self.results, body["id"], queue.Queue).put(body)
        elif request.path == "/event":
            self.of(self.events, page, queue.Queue).put(body)
        return 204, b"", [JSON]


class Host(Program):
    """One run of shell_host with driven windows.

    windows: labels, each shown with the driven page and the default
    definition of shell_host (title "shell host LABEL"); definitions: window
    definitions as dicts, whose "url" is filled in with the driven page;
    grant: labels of windows whose pages may call commands too (the app's
    capability set grants only `main`).
    """

    def __init__(self, windows=("main",), definitions=(), grant=()):
        self.pages = _JobServer()
        port = self.pages.port

        args = []
        self.labels = []
        for label in windows:
            args += ["--window", f"{label}={PAGE}?port={port}&page={label}"]
            self.labels.append(label)
        for definition in definitions:
            definition = dict(definition)
            definition["url"] = f"{PAGE}?port={port}&page={definition['label']}"
            args += ["--window-json", json.dumps(definition)]
            self.labels.append(definition["label"])
        for label in grant:
            args += ["--grant-window", label]

        super().__init__([SHELL_HOST, *args], home_prefix="shell-host-home-")
        for label in self.labels:
            self.wait_ready(label)

    def wait_ready(self, page, timeout=30.0):
        ready = self.pages.of(self.pages.ready, page, threading.Event)
        deadline = time.monotonic() + timeout
        while not ready.wait(0.1):
            if self.process.poll() is not None:
                raise AssertionError(f"shell_host exited with {self.process.returncode}: {self.stderr()}")
            if time.monotonic() > deadline:
                raise AssertionError(f"page {page} never became ready")
        ready.clear()

    def run(self, page, script, timeout=10.0):
        """Runs a script in the page; answers (settled ok, value)."""
        with self.pages.lock:
            job_id = self.pages.next_id
            self.pages.next_id += 1
        results = self.pages.of(self.pages.results, job_id, queue.Queue)
        self.pages.of(self.pages.jobs, page, queue.Queue).put({"id": job_id, "script": script})
        try:
            outcome = results.get(timeout=timeout)
        except queue.Empty:
            raise AssertionError(f"no answer from page {page} for {script!r}") from None
        return outcome["ok"], outcome["value"]

    def invoke(self, page, command, args=None):
        script = f"window.__SHELL_BRIDGE__.invoke({json.dumps(command)}, {json.dumps(args if args is not None else {})})"
        return self.run(page, script)

    def value(self, page, command, args=None):
        """The result of a call that must succeed."""
        ok, value = self.invoke(page, command, args)
        if not ok:
            raise AssertionError(f"{command} {args} failed: {value!r}")
        return value

    def listen_script(self, tag, register):
        """A script that registers a handler reporting under `tag`; `register`
        is a JS expression with `handler` in scope, answering the listener id."""
        return ("(() => { const handler = window.__SHELL_BRIDGE__.transformCallback("
                f"(event) => window.reportEvent({json.dumps(tag)}, event)); return {register}; }})()")

    def next_event(self, page, timeout=10.0):
        try:
            return self.pages.of(self.pages.events, page, queue.Queue).get(timeout=timeout)
        except queue.Empty:
            return None

    def wait_event(self, page, predicate, timeout=10.0):
        """The first event of the page that satisfies predicate; others are skipped."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError(f"no matching event reached page {page}")
            event = self.next_event(page, left)
            if event is not None and predicate(event):
                return event

    def drain_events(self, page, quiet=0.5):
        """Every event the page got, until none came for `quiet` seconds."""
        events = []
        while (event := self.next_event(page, quiet)) is not None:
            events.append(event)
        return events

    def stop(self):
        self.end()
        self.pages.stop()
        self.cleanup()


def window_id(title):
    def found():
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$"],
                             capture_output=True, text=True).stdout.split()
        return int(out[0]) if len(out) == 1 else None
    return wait_for(found, 15, what=f"the window titled {title}")


def geometry(window):
    """(x, y, width, height) of the window's X window, from xwininfo."""
    info = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True, check=True).stdout
    field = lambda name: int(re.search(rf"{name}:\s+(-?\d+)", info).group(1))
    return field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")


def screen_size():
    out = subprocess.run(["xdpyinfo"], capture_output=True, text=True, check=True).stdout
    width, height = re.search(r"dimensions:\s+(\d+)x(\d+) pixels", out).groups()
    return int(width), int(height)


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)
