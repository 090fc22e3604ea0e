"""A headless Wayland session for tests: weston with a runtime folder and socket of its own, so that
nothing of the machine's own session is used or changed.

Run as a program, it starts the session, runs the command given after `--` in it and stops it:
    python3 tests/wayland/weston.py -- build/startup/orvane_desktop
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# Big enough for the app's 1280 by 800 window with its decorations and weston's panel.
OUTPUT_SIZE = (1600, 1000)

_REQUEST = re.compile(r"\]\[proto\] client (\S+) rq (\w+)@(\d+)\.(\w+)\((.*)\)$")


def _wait_for(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")


class Toplevel:
    """One xdg_toplevel of one client, as the compositor received its requests."""

    def __init__(self, client, index):
        self.client = client
        self.index = index  # its place among every toplevel of the session, in the order they were made
        self.title = None
        self.app_id = None
        self.min_size = None
        self.geometry = None  # the last (x, y, width, height) of its window, decorations drawn by GTK included
        self.fullscreen = False  # asked for full screen
        self.destroyed = False


class Weston:
    """weston on its headless backend.

    --use-pixman: the headless backend draws nothing unless a renderer is named; pixman needs no GPU.
    --debug: offers the screenshooter interface that `screenshot` uses, and the protocol log.
    -l proto: every request of every client, as the compositor received it, goes to the log; this is
    how a test reads a window's title and application id, which no other client may see.
    """

    def __init__(self):
        if shutil.which("weston") is None:
            raise AssertionError("weston is not installed (scripts/install-deps.sh installs it)")
        self.runtime = tempfile.TemporaryDirectory(prefix="orvane-wayland-")
        os.chmod(self.runtime.name, 0o700)
        self.socket = f"orvane-test-{os.getpid()}"
        self.log_path = Path(self.runtime.name) / "weston.log"
        environment = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        environment["XDG_RUNTIME_DIR"] = self.runtime.name
        width, height = OUTPUT_SIZE
        self.stderr = open(Path(self.runtime.name) / "weston.stderr", "w")
        self.process = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", f"--socket={self.socket}", "--use-pixman",
             f"--width={width}", f"--height={height}", "--idle-time=0", "--debug", "-l", "log,proto",
             f"--log={self.log_path}"],
            env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=self.stderr)
        try:
            # The shell's own client binds the screenshooter last of its globals: then weston is ready.
            _wait_for(lambda: self._alive() and "weston_desktop_shell" in self.log(), 30, "weston to start")
        except AssertionError:
            self.stop()
            raise

    def _alive(self):
        if self.process.poll() is not None:
            raise AssertionError(f"weston exited with {self.process.returncode}: {self.log()}")
        return True

    def client_environment(self, base=None):
        """An environment for a GTK program that reaches this session only: X11 is out of reach."""
        environment = {k: v for k, v in (base or os.environ).items() if k != "DISPLAY"}
        environment.update({"XDG_RUNTIME_DIR": self.runtime.name, "WAYLAND_DISPLAY": self.socket,
                            "GDK_BACKEND": "wayland"})
        return environment

    def log(self):
        try:
            return self.log_path.read_text(encoding="utf-8", errors="replace")
        except FileNotFoundError:
            return ""

    def toplevels(self):
        """Every toplevel window any client made, in order, with what it asked for."""
        made, current, surfaces = [], {}, {}
        for line in self.log().splitlines():
            match = _REQUEST.search(line)
            if not match:
                continue
            client, interface, number, request, arguments = match.groups()
            if request == "get_toplevel":
                created = re.search(r"new id xdg_toplevel@(\d+)", arguments)
                if created:
                    current[(client, created.group(1))] = surfaces[(client, number)] = toplevel = Toplevel(client, len(made))
                    made.append(toplevel)
                continue
            if interface == "xdg_surface" and request == "set_window_geometry" and (client, number) in surfaces:
                surfaces[(client, number)].geometry = tuple(int(n) for n in arguments.split(","))
                continue
            toplevel = current.get((client, number)) if interface == "xdg_toplevel" else None
            if toplevel is None:
                continue
            if request == "set_title":
                toplevel.title = _string_argument(arguments)
            elif request == "set_app_id":
                toplevel.app_id = _string_argument(arguments)
            elif request == "set_min_size":
                toplevel.min_size = tuple(int(n) for n in arguments.split(","))
            elif request == "set_fullscreen":
                toplevel.fullscreen = True
            elif request == "unset_fullscreen":
                toplevel.fullscreen = False
            elif request == "destroy":
                toplevel.destroyed = True
                del current[(client, number)]
                surfaces = {key: value for key, value in surfaces.items() if value is not toplevel}
        return made

    def wait_for_toplevel(self, title, process=None, after=-1, timeout=30.0):
        """The live toplevel titled `title` made after the toplevel of index `after`; `process`, if given,
        must stay alive meanwhile. A client that was killed never destroys its toplevels, so a test
        that starts one program after another passes the index of the last one it found."""
        def found():
            self._alive()
            if process is not None and process.poll() is not None:
                raise AssertionError(f"the program exited early with {process.returncode}")
            live = [t for t in self.toplevels() if t.title == title and not t.destroyed and t.index > after]
            return live[-1] if live else None
        return _wait_for(found, timeout, f"a window titled {title!r}")

    def screenshot(self):
        """The whole output as binary PPM, through weston's own screenshooter."""
        with tempfile.TemporaryDirectory(prefix="orvane-shot-") as folder:
            subprocess.run(["weston-screenshooter"], cwd=folder, env=self.client_environment(),
                           check=True, capture_output=True, timeout=30)
            [png] = Path(folder).glob("*.png")
            return subprocess.run(["convert", str(png), "-depth", "8", "ppm:-"], capture_output=True,
                                  check=True).stdout

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.stderr.close()
        self.runtime.cleanup()


def _string_argument(arguments):
    """The text of a request's one string argument, as the protocol log prints it: in double quotes."""
    if not (arguments.startswith('"') and arguments.endswith('"')):
        return None
    return arguments[1:-1]


if __name__ == "__main__":
    if "--" not in sys.argv:
        sys.exit("usage: weston.py -- COMMAND [ARGUMENT]...")
    command = sys.argv[sys.argv.index("--") + 1:]
    session = Weston()
    try:
        sys.exit(subprocess.run(command, env=session.client_environment()).returncode)
    finally:
        session.stop()
