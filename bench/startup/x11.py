"""The few Xlib calls the start-up benchmark needs, through ctypes.

One connection watches the root window for top-level windows being mapped,
follows a window's changes with the DAMAGE extension, reads a small part of
its pixels and closes it the way a user's close button does. Going through
Xlib directly instead of starting xdotool or import for each look keeps the
observer's own cost (and its noise) out of the times it measures.
"""
import ctypes
import select
import time

import xlib
from xlib import ALL_PLANES, ANY_PROPERTY_TYPE, MAP_NOTIFY, SUBSTRUCTURE_NOTIFY_MASK, Z_PIXMAP

DAMAGE_REPORT_NON_EMPTY = 3
DAMAGE_NOTIFY = 0


class Image:
    """Pixels of a rectangle as three planes of bytes, one per channel."""

    def __init__(self, width, height, red, green, blue):
        self.width, self.height = width, height
        self.red, self.green, self.blue = red, green, blue

    def is_single_colour(self):
        return all(plane.count(plane[0]) == len(plane) for plane in (self.red, self.green, self.blue))

    def count_near(self, colour, tolerance):
        """How many pixels are within tolerance of colour on every channel."""
        mask = -1
        for plane, wanted in zip((self.red, self.green, self.blue), colour):
            table = bytes(1 if abs(value - wanted) <= tolerance else 0 for value in range(256))
            # One byte of 0 or 1 per pixel; the AND of the three is 1 where all match.
            mask &= int.from_bytes(plane.translate(table), "little")
        return mask.bit_count()


class Display:
    def __init__(self, name):
        self._x = xlib.library()
        self._damage = xlib.damage_library()
        x, d = self._x, self._damage

        # A window can vanish between an event and a request about it; Xlib's
        # default handler would end this process on the error.
        self.errors = 0

        def on_error(_display, _event):
            self.errors += 1
            return 0
        self._on_error = xlib.ERROR_HANDLER(on_error)
        x.XSetErrorHandler(self._on_error)

        self._dpy = x.XOpenDisplay(name.encode())
        if not self._dpy:
            raise RuntimeError(f"cannot open display {name}")
        self._root = x.XDefaultRootWindow(self._dpy)
        self._fd = x.XConnectionNumber(self._dpy)
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not d.XDamageQueryExtension(self._dpy, ctypes.byref(event_base), ctypes.byref(error_base)):
            raise RuntimeError("the X server has no DAMAGE extension")
        self._damage_event = event_base.value + DAMAGE_NOTIFY
        self._atoms = {}
        # Every top-level window's MapNotify arrives here (no window manager).
        x.XSelectInput(self._dpy, self._root, SUBSTRUCTURE_NOTIFY_MASK)
        x.XFlush(self._dpy)

    def close(self):
        if self._dpy:
            self._x.XCloseDisplay(self._dpy)
            self._dpy = None

    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = self._x.XInternAtom(self._dpy, name.encode(), 0)
        return self._atoms[name]

    def _next_event(self, deadline):
        """The next event, or None at the deadline."""
        event = xlib.XEvent()
        while not self._x.XPending(self._dpy):
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return None
            select.select([self._fd], [], [], remaining)
        self._x.XNextEvent(self._dpy, ctypes.byref(event))
        return event

    def drain(self):
        """Drop events left over from earlier runs."""
        self._x.XSync(self._dpy, 0)
        while self._next_event(time.monotonic()) is not None:
            pass

    def property_bytes(self, window, name):
        actual_type, actual_format = ctypes.c_ulong(), ctypes.c_int()
        count, after = ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.POINTER(ctypes.c_ubyte)()
        status = self._x.XGetWindowProperty(self._dpy, window, self.atom(name), 0, 1024, 0, ANY_PROPERTY_TYPE,
                                            ctypes.byref(actual_type), ctypes.byref(actual_format),
                                            ctypes.byref(count), ctypes.byref(after), ctypes.byref(data))
        if status != 0 or not data:
            return None, 0
        # Xlib hands 32-bit items back as C longs.
        unit = {8: 1, 16: ctypes.sizeof(ctypes.c_short), 32: ctypes.sizeof(ctypes.c_long)}.get(actual_format.value, 1)
        raw = ctypes.string_at(data, count.value * unit)
        self._x.XFree(data)
        return raw, actual_format.value

    def window_pid(self, window):
        raw, fmt = self.property_bytes(window, "_NET_WM_PID")
        if not raw or fmt != 32:
            return None
        return int.from_bytes(raw[:ctypes.sizeof(ctypes.c_long)], "little")

    def window_title(self, window):
        raw, _ = self.property_bytes(window, "_NET_WM_NAME")
        return raw.decode("utf-8", "replace") if raw else None

    def window_size(self, window):
        attributes = xlib.XWindowAttributes()
        if not self._x.XGetWindowAttributes(self._dpy, window, ctypes.byref(attributes)):
            return None
        return attributes.width, attributes.height

    def wait_for_map(self, accept, deadline):
        """The first top-level window mapped before the deadline for which accept(window) holds."""
        while True:
            event = self._next_event(deadline)
            if event is None:
                return None
            if event.type == MAP_NOTIFY:
                window = event.xmap.window
                if accept(window):
                    return window

    def capture(self, window, x, y, width, height):
        """The pixels of a rectangle of the window, or None when it cannot be read."""
        image_pointer = self._x.XGetImage(self._dpy, window, x, y, width, height, ALL_PLANES, Z_PIXMAP)
        if not image_pointer:
            return None
        image = image_pointer.contents
        try:
            if image.bits_per_pixel != 32 or image.byte_order != 0:
                raise RuntimeError(f"unexpected pixel layout: {image.bits_per_pixel} bits, byte order "
                                   f"{image.byte_order}; the benchmark's display is 24-bit TrueColor")
            raw = ctypes.string_at(image.data, image.bytes_per_line * image.height)
            if image.bytes_per_line != width * 4:
                raw = b"".join(raw[row * image.bytes_per_line:row * image.bytes_per_line + width * 4]
                               for row in range(image.height))
        finally:
            image.destroy_image(image_pointer)
        # Least significant byte first: blue, green, red, unused.
        return Image(width, height, raw[2::4], raw[1::4], raw[0::4])

    def watch_damage(self, window):
        damage = self._damage.XDamageCreate(self._dpy, window, DAMAGE_REPORT_NON_EMPTY)
        self._x.XFlush(self._dpy)
        return damage

    def unwatch_damage(self, damage):
        self._damage.XDamageDestroy(self._dpy, damage)
        self._x.XFlush(self._dpy)

    def wait_for_damage(self, damage, deadline):
        """True when the watched window changed before the deadline; re-arms the watch."""
        while True:
            event = self._next_event(deadline)
            if event is None:
                return False
            if event.type == self._damage_event:
                self._damage.XDamageSubtract(self._dpy, damage, 0, 0)
                # Changes that arrived meanwhile are covered by the capture that follows.
                while self._x.XPending(self._dpy):
                    self._x.XNextEvent(self._dpy, ctypes.byref(event))
                return True

    def request_close(self, window):
        """WM_DELETE_WINDOW, as a window manager's close button sends it."""
        event = xlib.client_message(window, self.atom("WM_PROTOCOLS"), self.atom("WM_DELETE_WINDOW"))
        self._x.XSendEvent(self._dpy, window, 0, 0, ctypes.byref(event))
        self._x.XFlush(self._dpy)
