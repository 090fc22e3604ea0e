"""Xlib through ctypes, for our own small X clients (the tests' stand-ins, the
benchmark's observer, the close helper of scripts/): no bindings to install.

`library()` is libX11 with the signature of every call those clients make,
`damage_library()` the same for libXdamage; the structures are Xlib's own
layouts, as far as the clients read or write them.
"""
import ctypes
import ctypes.util
import functools

# X.h and Xatom.h: event types, event masks, property modes and types.
SELECTION_REQUEST = 30
SELECTION_NOTIFY = 31
MAP_NOTIFY = 19
CLIENT_MESSAGE = 33
STRUCTURE_NOTIFY_MASK = 1 << 17
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
PROP_MODE_REPLACE = 0
ANY_PROPERTY_TYPE = 0
XA_ATOM = 4
Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFFFFFFFFFF

# What every event starts with.
_EVENT_HEAD = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
               ("display", ctypes.c_void_p)]


class XAnyEvent(ctypes.Structure):
    _fields_ = _EVENT_HEAD + [("window", ctypes.c_ulong)]


class XClientMessageEvent(ctypes.Structure):
    _fields_ = _EVENT_HEAD + [("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                              ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XMapEvent(ctypes.Structure):
    _fields_ = _EVENT_HEAD + [("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                              ("override_redirect", ctypes.c_int)]


class XSelectionRequestEvent(ctypes.Structure):
    _fields_ = _EVENT_HEAD + [("owner", ctypes.c_ulong), ("requestor", ctypes.c_ulong),
                              ("selection", ctypes.c_ulong), ("target", ctypes.c_ulong),
                              ("property", ctypes.c_ulong), ("time", ctypes.c_ulong)]


class XSelectionEvent(ctypes.Structure):
    _fields_ = _EVENT_HEAD + [("requestor", ctypes.c_ulong), ("selection", ctypes.c_ulong),
                              ("target", ctypes.c_ulong), ("property", ctypes.c_ulong), ("time", ctypes.c_ulong)]


class XEvent(ctypes.Union):
    # pad: Xlib's XEvent is 24 longs, whatever kind it holds.
    _fields_ = [("type", ctypes.c_int), ("xany", XAnyEvent), ("xclient", XClientMessageEvent),
                ("xmap", XMapEvent), ("xselectionrequest", XSelectionRequestEvent),
                ("xselection", XSelectionEvent), ("pad", ctypes.c_long * 24)]


class XImage(ctypes.Structure):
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


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)

_display, _window, _atom = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong
_int_out, _ulong_out = ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong)

# name: (result type, argument types); the data of XChangeProperty is bytes or a ctypes array.
_X11_CALLS = {
    "XOpenDisplay": (ctypes.c_void_p, [ctypes.c_char_p]),
    "XCloseDisplay": (ctypes.c_int, [_display]),
    "XDefaultRootWindow": (_window, [_display]),
    "XDisplayWidth": (ctypes.c_int, [_display, ctypes.c_int]),
    "XDisplayHeight": (ctypes.c_int, [_display, ctypes.c_int]),
    "XConnectionNumber": (ctypes.c_int, [_display]),
    "XInternAtom": (_atom, [_display, ctypes.c_char_p, ctypes.c_int]),
    "XCreateSimpleWindow": (_window, [_display, _window, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                      ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]),
    "XDestroyWindow": (ctypes.c_int, [_display, _window]),
    "XUnmapWindow": (ctypes.c_int, [_display, _window]),
    "XMoveResizeWindow": (ctypes.c_int, [_display, _window, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                         ctypes.c_uint]),
    "XGetGeometry": (ctypes.c_int, [_display, _window] + [ctypes.c_void_p] * 7),
    "XGetWindowAttributes": (ctypes.c_int, [_display, _window, ctypes.POINTER(XWindowAttributes)]),
    "XTranslateCoordinates": (ctypes.c_int, [_display, _window, _window, ctypes.c_int, ctypes.c_int,
                                             _int_out, _int_out, _ulong_out]),
    "XSelectInput": (ctypes.c_int, [_display, _window, ctypes.c_long]),
    "XPending": (ctypes.c_int, [_display]),
    "XNextEvent": (ctypes.c_int, [_display, ctypes.POINTER(XEvent)]),
    "XSendEvent": (ctypes.c_int, [_display, _window, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]),
    "XFlush": (ctypes.c_int, [_display]),
    "XSync": (ctypes.c_int, [_display, ctypes.c_int]),
    "XChangeProperty": (ctypes.c_int, [_display, _window, _atom, _atom, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_void_p, ctypes.c_int]),
    "XGetWindowProperty": (ctypes.c_int, [_display, _window, _atom, ctypes.c_long, ctypes.c_long, ctypes.c_int,
                                          _atom, _ulong_out, _int_out, _ulong_out, _ulong_out,
                                          ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte))]),
    "XSetSelectionOwner": (ctypes.c_int, [_display, _atom, _window, ctypes.c_ulong]),
    "XGetImage": (ctypes.POINTER(XImage), [_display, _window, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                           ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]),
    "XFree": (ctypes.c_int, [ctypes.c_void_p]),
    "XSetErrorHandler": (ctypes.c_void_p, [ERROR_HANDLER]),
}

_XDAMAGE_CALLS = {
    "XDamageQueryExtension": (ctypes.c_int, [_display, _int_out, _int_out]),
    "XDamageCreate": (ctypes.c_ulong, [_display, _window, ctypes.c_int]),
    "XDamageDestroy": (None, [_display, ctypes.c_ulong]),
    "XDamageSubtract": (None, [_display, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]),
}


def _load(name, calls):
    path = ctypes.util.find_library(name)
    if path is None:
        raise SystemExit(f"lib{name} is missing (Debian: libx11-6, libxdamage1)")
    library = ctypes.CDLL(path)
    for call, (result, arguments) in calls.items():
        function = getattr(library, call)
        function.restype = result
        function.argtypes = arguments
    return library


@functools.cache
def library():
    return _load("X11", _X11_CALLS)


@functools.cache
def damage_library():
    return _load("Xdamage", _XDAMAGE_CALLS)


def open_display():
    """A connection to the display that DISPLAY names; the program cannot go on without one."""
    display = library().XOpenDisplay(None)
    if not display:
        raise SystemExit("cannot open the display")
    return display


def atom(display, name):
    return library().XInternAtom(display, name.encode(), 0)


def client_message(window, message_type, *data):
    """A ClientMessage event of 32-bit items about `window`."""
    event = XEvent()
    event.xclient.type = CLIENT_MESSAGE
    event.xclient.window = window
    event.xclient.message_type = message_type
    event.xclient.format = 32
    for i, value in enumerate(data):
        event.xclient.data[i] = value
    return event
