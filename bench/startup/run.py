#!/usr/bin/env python3
"""Start-up time and memory of the desktop app against a bare WebKitGTK window.

  run.py BUILD_DIR [--runs N] [--settle SECONDS] [--json FILE] [--sandbox-cost]

Both programs show the same loader page, served from memory on a custom
scheme: the app (BUILD_DIR/startup/orvane_desktop) and a plain GTK window with
one web view (BUILD_DIR/bench/startup/bench_bare_window). For each run it
measures, without the programs' help:

- paint: the time from starting the program to the loader page painted, that
  is until the spinner's violet ring shows at the centre of its window;
- memory: the proportional set size (Pss) of all the run's processes (the UI
  process, the web and network processes, and any that detached), 2 s after
  the paint.

The bare window runs its web process in WebKitGTK's sandbox, as the app does.
With --sandbox-cost the two programs are instead the bare window with and
without the sandbox, and the ratios are the sandbox's own cost.

Runs alternate between the two programs (N each, after one discarded warm-up
run each), on a display and a session bus of their own, with a fresh HOME per
run and one shared Mesa shader cache. The page's module imports cannot be
reached, so both programs stay on the spinner. The result is the medians of
each program, their spread and the ratios app / bare.

Needs Xvfb, dbus-daemon, and libX11 and libXdamage (Debian: xvfb, dbus,
libx11-6, libxdamage1); nothing from pip.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import uuid
from dataclasses import dataclass, field, asdict
from pathlib import Path

# Leave no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
# The Xlib declarations are the tests' own (tests/support).
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "support"))
import processes  # noqa: E402
import x11  # noqa: E402

# The spinner's solid top edge, #a78bfa; the rest of the page is near-black,
# grey text, and the ring's faint remainder.
RING_COLOUR = (0xA7, 0x8B, 0xFA)
RING_TOLERANCE = 24
RING_MIN_PIXELS = 20
# The ring sits just above the window's centre; this square holds it whole.
CENTRE_BOX = 160
START_TIMEOUT = 30.0
EXIT_TIMEOUT = 15.0
TIME_TARGET = 1.10
MEMORY_TARGET = 1.05
TAG_NAME = "ORVANE_BENCH_RUN"
WEBKIT_LIBRARY = "libwebkit2gtk-4.1.so"


@dataclass
class Program:
    key: str
    label: str
    path: Path
    title: str
    args: tuple = ()


@dataclass
class Run:
    program: str
    warm_up: bool
    window_size: tuple = (0, 0)
    mapped_ms: float = 0.0
    first_content_ms: float = 0.0
    paint_ms: float = 0.0
    cpu_ms_at_paint: float = 0.0  # user + system time of the run's processes
    pss_kib: int = 0
    pss_file_kib: int = 0  # the part of it that other programs mapping the same files lower
    # Anonymous and shared Pss plus the run's resident file pages counted once
    # each: what the run holds, whatever else runs on the machine.
    own_kib: int = 0
    processes: list = field(default_factory=list)  # [command name, kind, Pss KiB]
    # Other programs' WebKit processes on the machine, sharing library pages with the run.
    foreign_webkit_processes: int = 0
    # Services the session bus started while the run went on: not the run's
    # processes, so not in its memory. [command name, Pss KiB]
    bus_services_started: list = field(default_factory=list)
    exit_status: int = 0
    killed_leftovers: list = field(default_factory=list)


class RunFailed(Exception):
    pass


def process_kind(pid, root, name):
    if pid == root:
        return "ui"
    if name.startswith("WebKitWebProces"):
        return "web"
    if name.startswith("WebKitNetworkPr"):
        return "network"
    if name.startswith("WebKitGPUProces"):
        return "gpu"
    if name in ("bwrap", "xdg-dbus-proxy"):
        return "sandbox"
    return "other"


class Session:
    """One virtual display and one session bus for the whole benchmark."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.xvfb = self.bus_pid = self.display = None
        try:
            self._start(workdir)
        except BaseException:
            self.close()
            raise

    def _start(self, workdir):
        read_end, write_end = os.pipe()
        with open(workdir / "xvfb.log", "wb") as log:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1200x24", "-nolisten", "tcp"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        os.close(write_end)
        with os.fdopen(read_end, "rb") as pipe:
            number = pipe.readline()
        if not number.strip():
            raise RuntimeError(f"Xvfb did not start: {(workdir / 'xvfb.log').read_text(errors='replace')}")
        self.display_name = ":" + number.decode().strip()

        bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                             env={**os.environ, "DISPLAY": self.display_name}, stdin=subprocess.DEVNULL,
                             capture_output=True, text=True, check=True)
        address, pid = bus.stdout.split("\n")[:2]
        self.bus_address, self.bus_pid = address.strip(), int(pid)

        self.mesa_cache = workdir / "mesa-shader-cache"
        self.mesa_cache.mkdir()
        self.display = x11.Display(self.display_name)

    def environment(self, home, tag):
        dropped = {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                   "XDG_CONFIG_HOME", "XDG_STATE_HOME", "http_proxy", "https_proxy", "all_proxy", "no_proxy",
                   "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY", TAG_NAME}
        environment = {k: v for k, v in os.environ.items() if k not in dropped}
        environment.update({
            "HOME": str(home),
            "DISPLAY": self.display_name,
            "DBUS_SESSION_BUS_ADDRESS": self.bus_address,
            # Shared by all runs: a cold cache costs the first start about 150 ms.
            "MESA_SHADER_CACHE_DIR": str(self.mesa_cache),
            TAG_NAME: tag,
        })
        return environment

    def bus_services(self):
        """What the bus started (accessibility bus, portals): re-parented away
        from it, they are told by the bus address they were given, which no
        other process on the machine has, less the programs under test."""
        return (processes.tagged(f"DBUS_SESSION_BUS_ADDRESS={self.bus_address}")
                - processes.with_variable(TAG_NAME))

    def close(self):
        if self.display is not None:
            self.display.close()
        if self.bus_pid is not None:
            # The bus and what it started for the programs (accessibility
            # bus, portals) end with the benchmark.
            processes.kill([*self.bus_services(), self.bus_pid])
        if self.xvfb is not None:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait()


def run_once(session, program, warm_up, settle):
    display = session.display
    home = Path(tempfile.mkdtemp(prefix="home-", dir=session.workdir))
    tag_value = uuid.uuid4().hex
    tag = f"{TAG_NAME}={tag_value}"
    services_before = session.bus_services()
    error_log = tempfile.TemporaryFile("w+", dir=session.workdir)
    result = Run(program.key, warm_up)
    display.drain()

    start = time.monotonic()
    process = subprocess.Popen([str(program.path), *program.args], env=session.environment(home, tag_value), cwd=home,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=error_log)

    def failed(what):
        error_log.seek(0)
        tail = error_log.read()[-2000:]
        return RunFailed(f"{program.label}: {what}" + (f"\n--- its standard error:\n{tail}" if tail else ""))

    try:
        deadline = start + START_TIMEOUT
        window = display.wait_for_map(lambda w: display.window_pid(w) == process.pid, deadline)
        if window is None:
            status = process.poll()
            raise failed("no window was mapped" + (f"; it exited with status {status}" if status is not None else ""))
        result.mapped_ms = (time.monotonic() - start) * 1000
        title = display.window_title(window)
        if title != program.title:
            raise failed(f"the window's title is {title!r}, expected {program.title!r}")

        size = display.window_size(window)
        if size is None:
            raise failed("the window went away before it was painted")
        width, height = result.window_size = size
        side = min(CENTRE_BOX, width, height)
        box = ((width - side) // 2, (height - side) // 2, side, side)
        # Watch first, then look: a paint between the two is not missed.
        damage = display.watch_damage(window)
        try:
            while True:
                looked = time.monotonic()
                image = display.capture(window, *box)
                if image is not None:
                    if not result.first_content_ms and not image.is_single_colour():
                        result.first_content_ms = (looked - start) * 1000
                    if image.count_near(RING_COLOUR, RING_TOLERANCE) >= RING_MIN_PIXELS:
                        painted = looked
                        break
                if not display.wait_for_damage(damage, deadline):
                    raise failed(f"the loader page's ring did not show within {START_TIMEOUT:.0f} s")
        finally:
            display.unwatch_damage(damage)
        result.paint_ms = (painted - start) * 1000
        # Less sensitive than the paint time to other work on the machine.
        result.cpu_ms_at_paint = sum(filter(None, map(processes.cpu_ms, processes.run_processes(process.pid, tag))))

        time.sleep(max(0.0, painted + settle - time.monotonic()))
        if process.poll() is not None:
            raise failed(f"it exited with status {process.returncode} before its memory was read")
        pids = processes.run_processes(process.pid, tag)
        for pid, (name, size) in processes.memory_of(pids).items():
            result.processes.append([name, process_kind(pid, process.pid, name), size["pss"]])
            result.pss_kib += size["pss"]
            result.pss_file_kib += size["pss_file"]
        result.foreign_webkit_processes = len(processes.mapping(WEBKIT_LIBRARY, pids))
        file_kib = processes.distinct_file_kib(pids)
        result.own_kib = result.pss_kib - result.pss_file_kib + file_kib if file_kib is not None else 0
        started = session.bus_services() - services_before
        result.bus_services_started = sorted([name, size["pss"]] for name, size in processes.memory_of(started).values())

        display.request_close(window)
        try:
            result.exit_status = process.wait(timeout=EXIT_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise failed(f"it did not exit within {EXIT_TIMEOUT:.0f} s of its window being closed")
        # The web and network processes end shortly after the UI process. Now
        # that it is gone, only the tag tells them: its id may be reused.
        leftovers = processes.tagged(tag)
        ends = time.monotonic() + 5.0
        while leftovers and time.monotonic() < ends:
            time.sleep(0.05)
            leftovers = processes.tagged(tag)
        result.killed_leftovers = sorted(processes.command_name(pid) for pid in leftovers)
        return result
    finally:
        # Not yet reaped, the program keeps its id, so its descendants are its own.
        if process.poll() is None:
            processes.kill(processes.descendants(process.pid) | {process.pid})
            process.wait()
        processes.kill(processes.tagged(tag))
        error_log.close()
        shutil.rmtree(home, ignore_errors=True)


def spread(values):
    """min, max, and the interquartile range as a share of the median."""
    median = statistics.median(values)
    quartiles = statistics.quantiles(values, n=4) if len(values) > 1 else [median, median, median]
    return min(values), max(values), (quartiles[2] - quartiles[0]) / median if median else 0.0


def kind_kib(run, kind):
    return sum(p[2] for p in run.processes if p[1] == kind)


# (label, value of a run, decimals, target for the ratio app / bare)
METRICS = [
    ("window mapped, ms", lambda r: r.mapped_ms, 0, None),
    ("centre not one colour, ms", lambda r: r.first_content_ms, 0, None),
    ("loader page painted, ms", lambda r: r.paint_ms, 0, TIME_TARGET),
    ("CPU time at paint, ms", lambda r: r.cpu_ms_at_paint, 0, None),
    ("PSS 2 s after paint, MiB", lambda r: r.pss_kib / 1024, 1, MEMORY_TARGET),
    ("  of it the UI process", lambda r: kind_kib(r, "ui") / 1024, 1, None),
    ("  of it web processes", lambda r: kind_kib(r, "web") / 1024, 1, None),
    ("  of it network processes", lambda r: kind_kib(r, "network") / 1024, 1, None),
    ("  of it the sandbox's own", lambda r: kind_kib(r, "sandbox") / 1024, 1, None),
    ("  of it other processes", lambda r: (kind_kib(r, "gpu") + kind_kib(r, "other")) / 1024, 1, None),
    ("  of it file-backed", lambda r: r.pss_file_kib / 1024, 1, None),
    ("  of it anonymous + shared", lambda r: (r.pss_kib - r.pss_file_kib) / 1024, 1, None),
    ("memory, file pages once, MiB", lambda r: r.own_kib / 1024, 1, None),
    ("processes", lambda r: len(r.processes), 0, None),
]


def summary(programs, runs):
    """The report's table and the two ratios the targets apply to."""
    app, bare = ([r for r in runs if r.program == p.key and not r.warm_up] for p in programs)
    columns = f"{'median':>9}{'min-max':>15}{'IQR':>7}"
    header = f"{'':<27}{programs[0].label:^31}{programs[1].label:^31}  {programs[0].key} / {programs[1].key}"
    lines = [header, f"{'':<27}{columns}{columns}", "-" * (len(header) + 20)]
    ratios = {}
    for label, value, decimals, target in METRICS:
        if not any(value(r) for r in app + bare):
            continue  # a kind of process neither program has, or a figure that needs root
        row = f"{label:<27}"
        medians = []
        for measured in (app, bare):
            values = [value(r) for r in measured]
            low, high, iqr = spread(values)
            medians.append(statistics.median(values))
            row += f"{medians[-1]:>9.{decimals}f}{f'{low:.{decimals}f}-{high:.{decimals}f}':>15}{iqr:>7.1%}"
        if medians[1]:
            ratio = medians[0] / medians[1]
            row += f"{ratio:>8.3f}"
            if target is not None:
                ratios[label] = ratio
                # The targets are the app's against the bare window's.
                if programs[0].key == "app":
                    row += f"  target {target:.2f}: {'met' if ratio <= target else 'MISSED'}"
        lines.append(row)

    notes = []
    for r in runs:
        if r.exit_status != 0:
            notes.append(f"{r.program}: a run ended with status {r.exit_status}")
        if r.killed_leftovers:
            notes.append(f"{r.program}: processes outlived a run and were ended: {', '.join(r.killed_leftovers)}")
        if r.bus_services_started:
            started = ", ".join(f"{name} ({size / 1024:.1f} MiB)" for name, size in r.bus_services_started)
            notes.append(f"{r.program}: during a {'warm-up' if r.warm_up else 'measured'} run the session bus "
                         f"started {started}, Pss not counted in the run's memory")
    sizes = {f"{r.window_size[0]} x {r.window_size[1]}" for r in app + bare}
    if len(sizes) > 1:
        notes.append(f"the windows differ in size ({', '.join(sorted(sizes))}): the programs do not paint alike")
    shared = [r for r in app + bare if r.foreign_webkit_processes]
    if shared:
        notes.append(f"{len(shared)} of {len(app + bare)} measured runs met other programs' WebKit processes on this "
                     f"machine, which share library pages and lower the file-backed part of the run's Pss")
    if notes:
        lines.append("")
        lines += sorted(set(notes))
    return "\n".join(lines), {"time_ratio": ratios["loader page painted, ms"],
                              "memory_ratio": ratios["PSS 2 s after paint, MiB"]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build_dir", type=Path, help="a build folder of the whole tree")
    parser.add_argument("--runs", type=int, default=10, help="measured runs per program (default 10)")
    parser.add_argument("--settle", type=float, default=2.0, help="seconds from paint to reading memory (default 2)")
    parser.add_argument("--json", type=Path, help="also write every run's figures to this file")
    parser.add_argument("--sandbox-cost", action="store_true",
                        help="compare the bare window with and without the web process sandbox instead")
    arguments = parser.parse_args()
    if arguments.runs < 1:
        parser.error("--runs must be at least 1")

    build = arguments.build_dir.resolve()
    bare_window = build / "bench" / "startup" / "bench_bare_window"
    sandboxed = Program("bare", "bare WebKitGTK window", bare_window, "Bare WebKitGTK window", ("--sandbox",))
    if arguments.sandbox_cost:
        programs = [Program("sandbox", "bare window, sandbox", bare_window, "Bare WebKitGTK window", ("--sandbox",)),
                    Program("none", "bare window, no sandbox", bare_window, "Bare WebKitGTK window")]
    else:
        programs = [Program("app", "orvane_desktop", build / "startup" / "orvane_desktop", "Orvane — Creator Dashboard"),
                    sandboxed]
    for program in programs:
        if not os.access(program.path, os.X_OK):
            parser.error(f"{program.path} is missing: build the targets orvane_desktop and bench_bare_window")
    for tool in ("Xvfb", "dbus-daemon"):
        if shutil.which(tool) is None:
            parser.error(f"{tool} is missing (Debian: xvfb, dbus)")

    schedule = [(p, True) for p in programs]
    for round_number in range(arguments.runs):
        # Alternate who goes first, so that drift over the benchmark weighs
        # on both programs alike.
        schedule += [(p, False) for p in (programs if round_number % 2 == 0 else programs[::-1])]

    workdir = Path(tempfile.mkdtemp(prefix="orvane-bench-startup-"))
    runs = []
    try:
        session = Session(workdir)
        try:
            for number, (program, warm_up) in enumerate(schedule, 1):
                run = run_once(session, program, warm_up, arguments.settle)
                runs.append(run)
                print(f"[{number:>2}/{len(schedule)}] {program.label:<22}{' (warm-up)' if warm_up else '':<11}"
                      f"mapped {run.mapped_ms:5.0f} ms  painted {run.paint_ms:5.0f} ms  "
                      f"CPU {run.cpu_ms_at_paint:5.0f} ms  PSS {run.pss_kib / 1024:5.1f} MiB "
                      f"in {len(run.processes)} processes", file=sys.stderr)
        finally:
            session.close()
    except RunFailed as failure:
        print(f"the benchmark stopped: {failure}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(workdir, ignore_errors=True)

    text, ratios = summary(programs, runs)
    print(f"""
{arguments.runs} alternating runs per program, after one discarded warm-up run each.
Times are from the start of the program; painted: the loader page's ring is on screen; CPU: user and
system time of the run's processes at paint. Memory is that of all the run's processes {arguments.settle:g} s after
paint; "file pages once": their anonymous and shared Pss plus their resident file pages, each counted
once, which other programs on the machine do not change. IQR: interquartile range / median.
""")
    print(text)
    if arguments.json:
        arguments.json.write_text(json.dumps({"runs": [asdict(r) for r in runs], **ratios}, indent=2) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
