"""A small XDND drag source: drags a list of addresses over a window from outside, as a file
manager does, and serves them as text/uri-list when the window asks."""
import ctypes
import time

import xlib
from xlib import CLIENT_MESSAGE, SELECTION_NOTIFY, SELECTION_REQUEST

XDND_VERSION = 5


class XdndSource:
    """One drag of `uris` over the top-level window `target`; points are in the window's coordinates."""

    def __init__(self, target, uris):
        self.x = xlib.library()
        self.display = xlib.open_display()
        self.target = target
        self.data = "".join(uri + "\r\n" for uri in uris).encode()
        self.atoms = {name: xlib.atom(self.display, name) for name in (
            "XdndAware", "XdndEnter", "XdndPosition", "XdndStatus", "XdndLeave", "XdndDrop", "XdndFinished",
            "XdndSelection", "XdndActionCopy", "text/uri-list")}
        self.root = self.x.XDefaultRootWindow(self.display)
        self.source = self.x.XCreateSimpleWindow(self.display, self.root, 0, 0, 1, 1, 0, 0, 0)
        self.x.XSetSelectionOwner(self.display, self.atoms["XdndSelection"], self.source, 0)
        self.served = 0

    def close(self):
        self.x.XDestroyWindow(self.display, self.source)
        self.x.XCloseDisplay(self.display)

    def _send(self, kind, *data):
        event = xlib.client_message(self.target, self.atoms[kind], self.source, *data)
        self.x.XSendEvent(self.display, self.target, 0, 0, ctypes.byref(event))
        self.x.XFlush(self.display)

    def _serve(self, request):
        """Answers the window's request for the dragged addresses."""
        reply = xlib.XEvent()
        reply.xselection.type = SELECTION_NOTIFY
        reply.xselection.requestor = request.requestor
        reply.xselection.selection = request.selection
        reply.xselection.target = request.target
        reply.xselection.time = request.time
        reply.xselection.property = 0
        if request.selection == self.atoms["XdndSelection"] and request.target == self.atoms["text/uri-list"]:
            self.x.XChangeProperty(self.display, request.requestor, request.property, request.target, 8, 0,
                                   self.data, len(self.data))
            reply.xselection.property = request.property
            self.served += 1
        self.x.XSendEvent(self.display, request.requestor, 0, 0, ctypes.byref(reply))
        self.x.XFlush(self.display)

    def _wait(self, kind, timeout=20.0):
        """Serves requests until the window sends `kind`; answers the message's data."""
        deadline = time.monotonic() + timeout
        event = xlib.XEvent()
        while time.monotonic() < deadline:
            if not self.x.XPending(self.display):
                time.sleep(0.01)
                continue
            self.x.XNextEvent(self.display, ctypes.byref(event))
            if event.type == SELECTION_REQUEST:
                self._serve(event.xselectionrequest)
            elif event.type == CLIENT_MESSAGE and event.xclient.message_type == self.atoms[kind]:
                return list(event.xclient.data)
        raise AssertionError(f"the window sent no {kind}")

    def _root_point(self, x, y):
        rx, ry, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        self.x.XTranslateCoordinates(self.display, self.target, self.root, x, y, ctypes.byref(rx), ctypes.byref(ry),
                                     ctypes.byref(child))
        return rx.value, ry.value

    def enter(self):
        self._send("XdndEnter", XDND_VERSION << 24, self.atoms["text/uri-list"], 0, 0)

    def move(self, x, y):
        """Moves to (x, y) and answers whether the window would take a drop there."""
        rx, ry = self._root_point(x, y)
        self._send("XdndPosition", 0, (rx << 16) | ry, 0, self.atoms["XdndActionCopy"])
        return bool(self._wait("XdndStatus")[1] & 1)

    def drop(self):
        """Drops and answers whether the window says it took the drop."""
        self._send("XdndDrop", 0, 0)
        return bool(self._wait("XdndFinished")[1] & 1)

    def leave(self):
        self._send("XdndLeave", 0)
