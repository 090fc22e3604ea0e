"""Driving the real orvane_desktop binary on the test run's X display."""
import os
import re
import subprocess
import time
from pathlib import Path

from scratch_home import ScratchHome

ROOT = Path(__file__).resolve().parents[2]
X11_WINDOW = ROOT / "scripts" / "lib" / "x11_window.py"
TITLE = "Orvane — Creator Dashboard"


def wait_for(predicate, timeout=20.0, interval=0.05, what="condition"):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    raise AssertionError(f"timed out waiting for {what}")


def find_windows(title=TITLE):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$"],
                         capture_output=True, text=True)
    return [int(line) for line in out.stdout.split()]


def xprop(window_id, prop):
    return subprocess.run(["xprop", "-id", str(window_id), prop], capture_output=True, text=True, check=True).stdout


def inner_size(window_id):
    info = subprocess.run(["xwininfo", "-id", str(window_id)], capture_output=True, text=True, check=True).stdout
    width = int(re.search(r"Width: (\d+)", info).group(1))
    height = int(re.search(r"Height: (\d+)", info).group(1))
    return width, height


def close_window(window_id):
    subprocess.run(["python3", str(X11_WINDOW), "close", str(window_id)], check=True)


class App:
    """One run of a program of ours with a fresh home directory."""

    def __init__(self, binary, *args, env=None):
        self.home = ScratchHome("orvane-home-")
        environment = dict(os.environ)
        environment.update({"HOME": self.home.name, "XDG_DATA_HOME": "", "XDG_CACHE_HOME": "",
                            "XDG_CONFIG_HOME": "", "XDG_STATE_HOME": ""})
        environment.update(env or {})
        environment = {k: v for k, v in environment.items() if v != ""}
        self.process = subprocess.Popen([str(binary), *args], env=environment,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def wait_for_window(self, timeout=20.0):
        def found():
            if self.process.poll() is not None:
                raise AssertionError(f"the app exited early with {self.process.returncode}: {self.process.stderr.read()}")
            windows = find_windows()
            return windows[0] if windows else None
        return wait_for(found, timeout, what="the window")

    def wait(self, timeout=20.0):
        out, err = self.process.communicate(timeout=timeout)
        return self.process.returncode, out, err

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.communicate()
        self.home.cleanup()
