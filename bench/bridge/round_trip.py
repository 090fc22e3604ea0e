#!/usr/bin/env python3
"""Round trip of one granted page-bridge call against a bare script-message round trip.

  round_trip.py BUILD_DIR [ROUNDS] [BASELINE_BUILD_DIR]

The shell: shell_host (BUILD_DIR/tests/integration/shell_host) shows the test
page bench/round_trip.html in window `main` on the app origin; the page awaits
plugin:app|name through the bridge's invoke, one call after the other. The
baseline: BUILD_DIR/bench/bridge/bench_bare_round_trip, a bare WebKitGTK window
whose page awaits a script message to a handler in its own world that answers
at once, with its web process in WebKitGTK's sandbox as the shell's is. The
same bare window without the sandbox runs too, for the sandbox's own share,
and so does the bare window with its handler in a script world of its own,
reached through a relay there as the bridge's transport reaches the native
side (bench_bare_round_trip --two-worlds): the crossings without the bridge's
work, for the share of the transport's shape and the share of what the bridge
does on it.
Both pages wait for their load event and one second more, so that the work
around a page's start has settled, then make 2000 warm-up calls (with only
200, the shell's first 2000 calls ran at twice its later time, the bare
page's first 800), then 10 batches of 500 calls each, timed with performance.now() per batch (the clock
is too coarse for one call), and report the mean time per call of each batch.

The programs alternate, one fresh process with a fresh HOME per run, ROUNDS
runs each (default 5) after one discarded warm-up run each. The figures are
the medians over all batches of each program, their 10th percentiles (the
figure least disturbed by other work on the machine), the spread of the runs'
medians, and the ratios shell / bare, bare / bare without the sandbox (the
sandbox's own share) and shell / bare without the sandbox. With BASELINE_BUILD_DIR, the shell of
that build (an earlier commit, say) takes its turn in every round as well, so
that both are measured under the same load.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
WARMUP, BATCHES, BATCH = 2000, 10, 500
TARGET = 1.2


def bare_run(binary, sandbox, two_worlds=False):
    flags = (["--sandbox"] if sandbox else []) + (["--two-worlds"] if two_worlds else [])
    with tempfile.TemporaryDirectory(prefix="bench-bare-home-") as home:
        out = subprocess.run([str(binary)] + flags + [str(WARMUP), str(BATCHES), str(BATCH)],
                             capture_output=True, text=True, timeout=150, env={**os.environ, "HOME": home})
    if out.returncode != 0:
        raise SystemExit(f"the bare program failed: {out.stderr}")
    return json.loads(out.stdout.strip().splitlines()[-1])["batches"]


def shell_run(host_binary):
    import integration_host
    from integration_host import ReportServer, ShellHost
    integration_host.HOST = str(host_binary)
    server = ReportServer()
    host = ShellHost(("main", f"bench/round_trip.html?{server.query(warmup=WARMUP, batches=BATCHES, batch=BATCH)}"))
    try:
        return server.wait_for_event("round-trip", timeout=150)["batches"]
    finally:
        host.stop()
        server.stop()


def summary(name, runs):
    every = sorted(value for run in runs for value in run)
    medians = [statistics.median(run) for run in runs]
    median = statistics.median(every)
    low = every[len(every) // 10]
    print(f"  {name:<10} median {median:7.1f} us per call   10th percentile {low:7.1f} us"
          f"   run medians {min(medians):.1f} .. {max(medians):.1f} us")
    return median, low


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    build = Path(sys.argv[1]).resolve()
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    bare = build / "bench" / "bridge" / "bench_bare_round_trip"
    host = build / "tests" / "integration" / "shell_host"
    baseline = Path(sys.argv[3]).resolve() / "tests" / "integration" / "shell_host" if len(sys.argv) > 3 else None
    for binary in (bare, host) + ((baseline,) if baseline else ()):
        if not binary.is_file():
            raise SystemExit(f"not built: {binary}")
    os.environ["SHELL_HOST"] = str(host)
    sys.dont_write_bytecode = True  # the helpers live in the source tree
    sys.path[:0] = [str(ROOT / "tests" / folder) for folder in ("integration", "e2e", "support")]

    load_before = f"{os.getloadavg()[0]:.2f}"
    results = {"bare": [], "shell": [], "before": [], "no sandbox": [], "two worlds": []}
    for round_number in range(rounds + 1):
        order = [("bare", lambda: bare_run(bare, True)), ("shell", lambda: shell_run(host)),
                 ("no sandbox", lambda: bare_run(bare, False)), ("two worlds", lambda: bare_run(bare, True, True))]
        if baseline:
            order.insert(1, ("before", lambda: shell_run(baseline)))
        if round_number % 2:
            order.reverse()
        for name, run in order:
            batches = run()
            if round_number > 0:  # the first round warms caches up and is not counted
                results[name].append(batches)
        print(f"  round {round_number}{' (warm-up)' if round_number == 0 else ''} done", file=sys.stderr)

    print("Round trip of one call, from the page's call to its settled promise "
          f"({rounds} runs x {BATCHES} batches x {BATCH} calls each):")
    bare_median, bare_low = summary("bare", results["bare"])
    shell_median, shell_low = summary("shell", results["shell"])
    print(f"  ratio shell / bare: {shell_median / bare_median:.2f} of the medians, "
          f"{shell_low / bare_low:.2f} of the 10th percentiles (target within {TARGET})")
    if baseline:
        before_median, before_low = summary("before", results["before"])
        print(f"  ratio before / bare: {before_median / bare_median:.2f} of the medians, "
              f"{before_low / bare_low:.2f} of the 10th percentiles")
    relay_median, relay_low = summary("two worlds", results["two worlds"])
    print(f"  the two-world relay's own share, two worlds / bare: {relay_median / bare_median:.2f} of the medians, "
          f"{relay_low / bare_low:.2f} of the 10th percentiles")
    print(f"  what the bridge adds to the relay, shell / two worlds: {shell_median / relay_median:.2f} of the medians, "
          f"{shell_low / relay_low:.2f} of the 10th percentiles")
    open_median, open_low = summary("no sandbox", results["no sandbox"])
    print(f"  the sandbox's own share, bare / bare without it: {bare_median / open_median:.2f} of the medians, "
          f"{bare_low / open_low:.2f} of the 10th percentiles")
    print(f"  ratio shell / bare without the sandbox: {shell_median / open_median:.2f} of the medians, "
          f"{shell_low / open_low:.2f} of the 10th percentiles")
    print(f"  load average before / after: {load_before} / {os.getloadavg()[0]:.2f}"
          " (other work on the machine spreads the figures)")

if __name__ == "__main__":
    main()
