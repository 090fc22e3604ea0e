#!/usr/bin/env python3
"""Small X11 helpers for driving a window from outside, with no window manager.

  x11_window.py close WINDOW_ID     send WM_DELETE_WINDOW, as a user's close button does
"""
import ctypes
import sys
from pathlib import Path

# The Xlib declarations are the tests' own (tests/support), shared with this script.
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "support"))
import xlib  # noqa: E402


def close(window_id: int) -> None:
    x = xlib.library()
    display = x.XOpenDisplay(None)
    if not display:
        raise SystemExit("cannot open the display")
    event = xlib.client_message(window_id, x.XInternAtom(display, b"WM_PROTOCOLS", 0),
                                x.XInternAtom(display, b"WM_DELETE_WINDOW", 0))
    x.XSendEvent(display, window_id, 0, 0, ctypes.byref(event))
    x.XFlush(display)
    x.XCloseDisplay(display)


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "close":
        raise SystemExit(__doc__)
    close(int(sys.argv[2], 0))
