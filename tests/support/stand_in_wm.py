#!/usr/bin/env python3
"""A stand-in for the one duty of a window manager that the maximise tests
need, on a bare Xvfb display that has none: it honours a window's request to
be maximised or restored (the _NET_WM_STATE client message that toolkits send
to the root window), by setting the window's _NET_WM_STATE property and
resizing it to the screen, and back.

It writes one line to standard output when it listens ("ready"), and one for
each request it honoured ("maximized WINDOW" or "restored WINDOW").

It also honours a request to be minimised (the ICCCM WM_CHANGE_STATE
message, "iconified WINDOW"): it unmaps the window and marks it Iconic in
WM_STATE and hidden in _NET_WM_STATE; when the client maps it again, it marks
it Normal and shown ("deiconified WINDOW"). It does not manage windows
otherwise: no frames, no focus, no stacking.
"""
import ctypes
import sys

import xlib
from xlib import CLIENT_MESSAGE, MAP_NOTIFY, PROP_MODE_REPLACE, SUBSTRUCTURE_NOTIFY_MASK, XA_ATOM

REMOVE, ADD, TOGGLE = 0, 1, 2
NORMAL_STATE, ICONIC_STATE = 1, 3


def main():
    lib, display = xlib.library(), xlib.open_display()
    root = lib.XDefaultRootWindow(display)
    atom = lambda name: xlib.atom(display, name)
    wm_state = atom("_NET_WM_STATE")
    vertical, horizontal = atom("_NET_WM_STATE_MAXIMIZED_VERT"), atom("_NET_WM_STATE_MAXIMIZED_HORZ")
    change_state, icccm_state, hidden = atom("WM_CHANGE_STATE"), atom("WM_STATE"), atom("_NET_WM_STATE_HIDDEN")
    screen_width, screen_height = lib.XDisplayWidth(display, 0), lib.XDisplayHeight(display, 0)

    maximized = {}  # window -> geometry before it was maximised
    iconified = set()

    def set_states(window, states):
        values = (ctypes.c_ulong * len(states))(*states)
        lib.XChangeProperty(display, window, wm_state, XA_ATOM, 32, PROP_MODE_REPLACE, values, len(states))

    def set_icccm_state(window, state):
        values = (ctypes.c_ulong * 2)(state, 0)
        lib.XChangeProperty(display, window, icccm_state, icccm_state, 32, PROP_MODE_REPLACE, values, 2)

    def net_states(window):
        return [vertical, horizontal] if window in maximized else []
    lib.XSelectInput(display, root, SUBSTRUCTURE_NOTIFY_MASK)
    lib.XFlush(display)
    print("ready", flush=True)

    event = xlib.XEvent()
    while True:
        lib.XNextEvent(display, ctypes.byref(event))
        if event.type == MAP_NOTIFY and event.xmap.window in iconified:
            window = event.xmap.window
            iconified.discard(window)
            set_icccm_state(window, NORMAL_STATE)
            set_states(window, net_states(window))
            print(f"deiconified {window}", flush=True)
            lib.XFlush(display)
            continue
        if event.type == CLIENT_MESSAGE and event.xclient.message_type == change_state:
            window = event.xclient.window
            if event.xclient.data[0] == ICONIC_STATE and window not in iconified:
                iconified.add(window)
                set_icccm_state(window, ICONIC_STATE)
                set_states(window, net_states(window) + [hidden])
                lib.XUnmapWindow(display, window)
                print(f"iconified {window}", flush=True)
                lib.XFlush(display)
            continue
        if event.type != CLIENT_MESSAGE or event.xclient.message_type != wm_state:
            continue
        message = event.xclient
        action = message.data[0]
        atoms = {message.data[1] & 0xFFFFFFFF, message.data[2] & 0xFFFFFFFF}
        if not atoms & {vertical, horizontal}:
            continue
        window = message.window
        is_maximized = window in maximized
        want = {REMOVE: False, ADD: True, TOGGLE: not is_maximized}.get(action, is_maximized)
        if want == is_maximized:
            continue
        if want:
            root_return, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
            width, height, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
            lib.XGetGeometry(display, window, ctypes.byref(root_return), ctypes.byref(x), ctypes.byref(y),
                             ctypes.byref(width), ctypes.byref(height), ctypes.byref(border), ctypes.byref(depth))
            maximized[window] = (x.value, y.value, width.value, height.value)
            states = (ctypes.c_ulong * 2)(vertical, horizontal)
            lib.XChangeProperty(display, window, wm_state, XA_ATOM, 32, PROP_MODE_REPLACE, states, 2)
            lib.XMoveResizeWindow(display, window, 0, 0, screen_width, screen_height)
            print(f"maximized {window}", flush=True)
        else:
            x, y, width, height = maximized.pop(window)
            states = (ctypes.c_ulong * 0)()
            lib.XChangeProperty(display, window, wm_state, XA_ATOM, 32, PROP_MODE_REPLACE, states, 0)
            lib.XMoveResizeWindow(display, window, x, y, width, height)
            print(f"restored {window}", flush=True)
        lib.XFlush(display)


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(0)
