"""A throwaway home directory for one run of a program of ours.

When the program ends, the web engine's helper processes outlive it for a
moment and may still be writing their caches below its home; removing the home
under them fails with "Directory not empty" now and then. `cleanup` first waits
for every process that runs with this home to end (and ends what is left after
the wait), then removes the folder.
"""
import os
import shutil
import signal
import tempfile
import time
from pathlib import Path


class ScratchHome:
    def __init__(self, prefix):
        self.name = tempfile.mkdtemp(prefix=prefix)

    def processes(self):
        """The processes, ours or not yet reaped, whose environment names this home."""
        marker = b"HOME=" + os.fsencode(self.name) + b"\0"
        found = []
        for entry in Path("/proc").iterdir():
            if not entry.name.isdigit():
                continue
            try:
                environment = (entry / "environ").read_bytes()
            except OSError:  # gone already, or not ours to read
                continue
            if environment.startswith(marker) or b"\0" + marker in environment:
                found.append(int(entry.name))
        return found

    def cleanup(self, timeout=10.0):
        deadline = time.monotonic() + timeout
        while (left := self.processes()) and time.monotonic() < deadline:
            time.sleep(0.05)
        for pid in left:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        shutil.rmtree(self.name)
