#!/usr/bin/env python3
"""A stand-in for a desktop's settings daemon on a bare Xvfb display: it
announces itself as the XSETTINGS manager of screen 0 and publishes one
setting, Net/ThemeName, as toolkits read the system's theme from it.

  stand_in_xsettings.py THEME_NAME

It writes "ready" to standard output once the setting is published, then
waits until it is ended.
"""
import ctypes
import struct
import sys
import time

import xlib
from xlib import PROP_MODE_REPLACE, STRUCTURE_NOTIFY_MASK


def padded(data):
    return data + b"\0" * (-len(data) % 4)


def settings_blob(theme):
    """The XSETTINGS wire format, little-endian: one string setting."""
    name, value = b"Net/ThemeName", theme.encode()
    setting = struct.pack("<BBH", 1, 0, len(name)) + padded(name) + struct.pack("<II", 0, len(value)) + padded(value)
    return struct.pack("<B3xII", 0, 0, 1) + setting


def main():
    theme = sys.argv[1]
    lib, display = xlib.library(), xlib.open_display()
    root = lib.XDefaultRootWindow(display)
    atom = lambda name: xlib.atom(display, name)
    selection, settings = atom("_XSETTINGS_S0"), atom("_XSETTINGS_SETTINGS")

    owner = lib.XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0)
    blob = settings_blob(theme)
    lib.XChangeProperty(display, owner, settings, settings, 8, PROP_MODE_REPLACE, blob, len(blob))
    lib.XSetSelectionOwner(display, selection, owner, 0)

    # The announcement every client of the screen listens for.
    event = xlib.client_message(root, atom("MANAGER"), 0, selection, owner)
    lib.XSendEvent(display, root, 0, STRUCTURE_NOTIFY_MASK, ctypes.byref(event))
    lib.XFlush(display)
    print("ready", flush=True)
    while True:
        time.sleep(60)


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(0)
