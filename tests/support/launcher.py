"""One run of a program of ours for a test: a fresh home directory, an
environment that names none of the user's own folders, its output kept for
the test, and a stop that ends it and leaves nothing behind."""
import os
import subprocess
import tempfile
from pathlib import Path

from scratch_home import ScratchHome
from waiting import wait_for
from x_windows import TITLE, find_windows


def _names_a_users_folder(name):
    """XDG_CONFIG_HOME, XDG_DOWNLOAD_DIR and the like would lead the program out of its fresh home;
    XDG_RUNTIME_DIR is the session's, not the user's, and stays."""
    return name.startswith("XDG_") and name.endswith(("_HOME", "_DIR")) and name != "XDG_RUNTIME_DIR"


class Program:
    """Starts `command` at once.

    env: variables to set on top of the test's own; None or "" takes one away. home: a
    ScratchHome prepared by the caller (one is made otherwise); either way it is removed at the
    end. pipes: standard output and error are text pipes the test reads (after the program ends);
    otherwise they go to files, so that a chatty web view can never block it on a full pipe.
    """

    def __init__(self, command, env=None, home=None, home_prefix="orvane-home-", cwd=None, pipes=False):
        self.home = home or ScratchHome(home_prefix)
        environment = {k: v for k, v in os.environ.items() if not _names_a_users_folder(k)}
        environment["HOME"] = self.home.name
        for name, value in (env or {}).items():
            if value is None or value == "":
                environment.pop(name, None)
            else:
                environment[name] = value
        command = [str(part) for part in command]
        self.logs = None
        if pipes:
            self.process = subprocess.Popen(command, env=environment, cwd=cwd, stdout=subprocess.PIPE,
                                            stderr=subprocess.PIPE, text=True)
            return
        self.logs = tempfile.TemporaryDirectory(prefix="orvane-logs-")
        self.stdout_path = Path(self.logs.name) / "stdout"
        self.stderr_path = Path(self.logs.name) / "stderr"
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.process = subprocess.Popen(command, env=environment, cwd=cwd, stdout=out, stderr=err,
                                            stdin=subprocess.DEVNULL)

    def alive(self):
        return self.process.poll() is None

    def wait_for_window(self, title, timeout=20.0):
        """The first visible window titled `title`; fails at once if the program ends first."""
        def found():
            if not self.alive():
                raise AssertionError(f"{Path(self.process.args[0]).name} exited with {self.process.returncode}: "
                                     f"{self.stderr()}")
            windows = find_windows(title)
            return windows[0] if windows else None
        return wait_for(found, timeout, what=f"the window '{title}'")

    def stderr(self):
        """What the program wrote to standard error so far (with pipes: all of it, once it ended)."""
        if self.logs is None:
            return self.process.stderr.read()
        return self.stderr_path.read_text(errors="replace")

    def end(self):
        """Kills the program if it still runs, and reaps it."""
        if self.alive():
            self.process.kill()
            if self.logs is None:
                self.process.communicate()
        self.process.wait()

    def cleanup(self):
        self.home.cleanup()
        if self.logs is not None:
            self.logs.cleanup()

    def stop(self):
        self.end()
        self.cleanup()


class App(Program):
    """One run of a program of ours (`binary` and `args`) whose output the test reads."""

    def __init__(self, binary, *args, env=None):
        super().__init__([binary, *args], env=env, pipes=True)

    def wait_for_window(self, timeout=20.0, title=TITLE):
        return super().wait_for_window(title, timeout)

    def wait(self, timeout=20.0):
        out, err = self.process.communicate(timeout=timeout)
        return self.process.returncode, out, err
