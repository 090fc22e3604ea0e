"""Looking at and closing top-level windows on the test display, from outside."""
import ctypes
import re
import subprocess

import xlib

# The title of the app's main window.
TITLE = "Orvane — Creator Dashboard"


def find_windows(title=TITLE):
    """The visible windows titled exactly `title`."""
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
    """WM_DELETE_WINDOW, as a user's close button sends it (there is no window manager to)."""
    x, display = xlib.library(), xlib.open_display()
    event = xlib.client_message(window_id, xlib.atom(display, "WM_PROTOCOLS"), xlib.atom(display, "WM_DELETE_WINDOW"))
    x.XSendEvent(display, window_id, 0, 0, ctypes.byref(event))
    x.XFlush(display)
    x.XCloseDisplay(display)
