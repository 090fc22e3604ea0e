"""The whole first start on a machine without network: the app against the local stand-in, whose
remote configuration points at the stand-in dashboard.

  python3 demo.py BINARY            run the app on this display until its window is closed
  python3 demo.py BINARY --shots D  (no display of one's own, e.g. under xvfb-run) screenshots of the
                                    spinner and of the dashboard into folder D, then close the app
"""
import argparse
import subprocess
import sys
import tempfile
from pathlib import Path

from screen import hex_colour, near, screenshot
from standin import StandIn, ensure_sdk, start_app
from waiting import wait_for
from x_windows import close_window

# The stand-in answers the configuration request this late, so that the spinner can be seen.
ANSWER_DELAY_MS = 3000
VIOLET = hex_colour("#a78bfa")
DASHBOARD_BACKGROUND = hex_colour("#0b6e4f")


def take_shots(app, standin, folder):
    folder.mkdir(parents=True, exist_ok=True)
    window = app.wait_for_window(timeout=30)
    spinner, dashboard = folder / "orvane-demo-1-spinner.png", folder / "orvane-demo-2-dashboard.png"

    def ring_showing():
        shot = screenshot(window)
        cx, cy = shot.width // 2, shot.height // 2
        return shot.points(near(VIOLET, 40), (cx - 40, cy - 100, cx + 40, cy))
    wait_for(ring_showing, 30, 0.1, "the spinner")
    subprocess.run(["import", "-window", str(window), str(spinner)], check=True)
    standin.wait_for(lambda: standin.reports("loaded"), what="the dashboard")
    wait_for(lambda: screenshot(window).pixel(640, 400) == DASHBOARD_BACKGROUND, 30, 0.2, "the dashboard on screen")
    subprocess.run(["import", "-window", str(window), str(dashboard)], check=True)
    close_window(window)
    app.wait(timeout=30)
    return spinner, dashboard


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--shots", type=Path)
    options = parser.parse_args()
    ensure_sdk()
    with tempfile.TemporaryDirectory(prefix="orvane-demo-") as folder:
        standin = StandIn(folder, remote_config_delay_ms=ANSWER_DELAY_MS)
        app = None
        try:
            app = start_app(options.binary, standin)
            if options.shots:
                for shot in take_shots(app, standin, options.shots):
                    print(f"screenshot: {shot}")
            else:
                status, _, _ = app.wait(timeout=None)
                print(f"the app ended with status {status}")
        finally:
            if app:
                app.stop()
            standin.stop()
        print("what the stand-in saw:")
        for entry in standin.entries():
            if entry["kind"] == "request":
                print(f"  {entry['method']} https://{entry['host']}{entry['path']} -> {entry['status']}")
            elif entry["kind"] == "report":
                print(f"  dashboard reported {entry['report']}")


if __name__ == "__main__":
    sys.exit(main())
