#!/usr/bin/env python3
"""A stand-in for a desktop's settings daemon on a bare Xvfb display: it
announces itself as the XSETTINGS manager of screen 0 and publishes one
setting, Net/ThemeName, as toolkits read the system's theme from it.

  stand_in_xsettings.py THEME_NAME

It writes "ready" to standard output once the setting is published, then
waits until it is ended.
"""
import ctypes
import ctypes.util
import struct
import sys
import time


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE = 33
STRUCTURE_NOTIFY_MASK = 1 << 17
PROP_MODE_REPLACE = 0


def padded(data):
    return data + b"\0" * (-len(data) % 4)


def settings_blob(theme):
    """The XSETTINGS wire format, little-endian: one string setting."""
    name, value = b"Net/ThemeName", theme.encode()
    setting = struct.pack("<BBH", 1, 0, len(name)) + padded(name) + struct.pack("<II", 0, len(value)) + padded(value)
    return struct.pack("<B3xII", 0, 0, 1) + setting


def main():
    theme = sys.argv[1]
    xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XCreateSimpleWindow.restype = ctypes.c_ulong
    xlib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                         ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    xlib.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                     ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
    xlib.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
    xlib.XFlush.argtypes = [ctypes.c_void_p]

    display = xlib.XOpenDisplay(None)
    if not display:
        raise SystemExit("cannot open the display")
    root = xlib.XDefaultRootWindow(display)
    atom = lambda name: xlib.XInternAtom(display, name.encode(), 0)
    selection, settings = atom("_XSETTINGS_S0"), atom("_XSETTINGS_SETTINGS")

    owner = xlib.XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0)
    blob = settings_blob(theme)
    xlib.XChangeProperty(display, owner, settings, settings, 8, PROP_MODE_REPLACE, blob, len(blob))
    xlib.XSetSelectionOwner(display, selection, owner, 0)

    # The announcement every client of the screen listens for.
    event = XEvent()
    event.xclient.type = CLIENT_MESSAGE
    event.xclient.window = root
    event.xclient.message_type = atom("MANAGER")
    event.xclient.format = 32
    event.xclient.data[0] = 0
    event.xclient.data[1] = selection
    event.xclient.data[2] = owner
    xlib.XSendEvent(display, root, 0, STRUCTURE_NOTIFY_MASK, ctypes.byref(event))
    xlib.XFlush(display)
    print("ready", flush=True)
    while True:
        time.sleep(60)


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(0)
