#!/usr/bin/env python3
"""Small X11 helpers for driving a window from outside, with no window manager.

  x11_window.py close WINDOW_ID     send WM_DELETE_WINDOW, as a user's close button does
"""
import sys
from pathlib import Path

# The helpers are the tests' own (tests/support), shared with this script.
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "support"))
from x_windows import close_window  # noqa: E402

if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "close":
        raise SystemExit(__doc__)
    close_window(int(sys.argv[2], 0))
