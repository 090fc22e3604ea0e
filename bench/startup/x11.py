"""The few Xlib calls the start-up benchmark needs, through ctypes.

One connection watches the root window for top-level windows being mapped,
follows a window's changes with the DAMAGE extension, reads a small part of
its pixels and closes it the way a user's close button does. Going through
Xlib directly instead of starting xdotool or import for each look keeps the
observer's own cost (and its noise) out of the times it measures.
"""
import ctypes
import ctypes.util
import select
import time

MAP_NOTIFY = 19
CLIENT_MESSAGE = 33
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFFFFFFFFFF
DAMAGE_REPORT_NON_EMPTY = 3
DAMAGE_NOTIFY = 0
ANY_PROPERTY_TYPE = 0


class _XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


class _XAnyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong)]


class _XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p),
                ("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p)),
                ("get_pixel", ctypes.c_void_p), ("put_pixel", ctypes.c_void_p),
                ("sub_image", ctypes.c_void_p), ("add_pixel", ctypes.c_void_p)]


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


def _load(name):
    path = ctypes.util.find_library(name)
    if path is None:
        raise SystemExit(f"lib{name} is missing (Debian: libx11-6, libxdamage1)")
    return ctypes.CDLL(path)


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
        self._x = _load("X11")
        self._damage = _load("Xdamage")
        x = self._x
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XEvent)]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
            ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte))]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_XWindowAttributes)]
        x.XGetImage.restype = ctypes.POINTER(_XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.POINTER(_XEvent)]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x.XSetErrorHandler.restype = ctypes.c_void_p
        x.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
        d = self._damage
        d.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                            ctypes.POINTER(ctypes.c_int)]
        d.XDamageCreate.restype = ctypes.c_ulong
        d.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        d.XDamageDestroy.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        d.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]

        # A window can vanish between an event and a request about it; Xlib's
        # default handler would end this process on the error.
        self.errors = 0

        def on_error(_display, _event):
            self.errors += 1
            return 0
        self._on_error = _ERROR_HANDLER(on_error)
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
        event = _XEvent()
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
        attributes = _XWindowAttributes()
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
                window = ctypes.cast(ctypes.byref(event), ctypes.POINTER(_XMapEvent)).contents.window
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
        event = _XEvent()
        message = ctypes.cast(ctypes.byref(event), ctypes.POINTER(_XClientMessageEvent)).contents
        message.type = CLIENT_MESSAGE
        message.window = window
        message.message_type = self.atom("WM_PROTOCOLS")
        message.format = 32
        message.data[0] = self.atom("WM_DELETE_WINDOW")
        self._x.XSendEvent(self._dpy, window, 0, 0, ctypes.byref(event))
        self._x.XFlush(self._dpy)
