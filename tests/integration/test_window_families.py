"""The window, web-view and event families from real pages in real windows,
checked against what X11 says about those windows."""
import json
import subprocess
import sys
import time
import unittest
from pathlib import Path

from waiting import wait_for
from window_host import Host, geometry, screen_size, window_id, xdotool
from x_windows import close_window

HERE = Path(__file__).resolve().parent
STAND_IN_WM = HERE.parent / "support" / "stand_in_wm.py"
MAIN_TITLE = "shell host main"
# Not ASCII, so that a title passed through as bytes of the wrong kind shows.
OTHER_TITLE = "Other — fenêtre ✓"
OTHER = {"label": "other", "title": OTHER_TITLE, "width": 640, "height": 480, "x": 100, "y": 50,
         "maximizable": False}


class WindowFamilyTest(unittest.TestCase):
    def setUp(self):
        self.host = Host(windows=("main",), definitions=(OTHER,))
        self.main = window_id(MAIN_TITLE)
        self.other = window_id(OTHER_TITLE)

    def tearDown(self):
        self.host.stop()

    def value(self, command, args=None):
        return self.host.value("main", "plugin:window|" + command, args)

    def test_getters_answer_what_x11_shows(self):
        xdotool("windowfocus", "--sync", self.main)
        wait_for(lambda: self.value("is_focused"), what="main to have the focus")
        width, height = screen_size()
        monitor = {"name": self.value("primary_monitor")["name"], "position": {"x": 0, "y": 0},
                   "size": {"width": width, "height": height},
                   "workArea": {"position": {"x": 0, "y": 0}, "size": {"width": width, "height": height}},
                   "scaleFactor": 1.0}
        for label, window, title, flags in (
                ("main", self.main, MAIN_TITLE, {"is_maximizable": True, "is_focused": True}),
                ("other", self.other, OTHER_TITLE, {"is_maximizable": False, "is_focused": False})):
            x, y, w, h = geometry(window)
            # No window manager here: the frame is the window itself.
            expected = {
                "scale_factor": 1.0,
                "inner_position": {"x": x, "y": y}, "outer_position": {"x": x, "y": y},
                "inner_size": {"width": w, "height": h}, "outer_size": {"width": w, "height": h},
                "is_fullscreen": False, "is_minimized": False, "is_maximized": False,
                "is_decorated": True, "is_resizable": True, "is_minimizable": True, "is_closable": True,
                "is_visible": True, "is_enabled": True, "is_always_on_top": False,
                "title": title, "theme": "light", "current_monitor": monitor,
                "activity_name": None, "scene_identifier": None,
                **flags,
            }
            for command, want in expected.items():
                with self.subTest(window=label, command=command):
                    args = {} if label == "main" else {"label": label}
                    self.assertEqual(self.value(command, args), want)
        self.assertEqual((w, h), (640, 480))
        self.assertEqual((x, y), (100, 50))
        self.assertEqual(self.value("inner_size"), {"width": 1280, "height": 800})
        self.assertEqual(self.value("get_all_windows"), ["main", "other"])

    def test_sizes_follow_a_resize_and_a_move_from_outside(self):
        xdotool("windowsize", "--sync", self.main, 1000, 700)
        wait_for(lambda: self.value("inner_size") == {"width": 1000, "height": 700}, what="the new size")
        self.assertEqual(geometry(self.main)[2:], (1000, 700))
        xdotool("windowmove", "--sync", self.main, 33, 44)
        wait_for(lambda: self.value("outer_position") == {"x": 33, "y": 44}, what="the new position")
        self.assertEqual(self.value("inner_position"), {"x": 33, "y": 44})

    def test_monitors_agree_with_the_display(self):
        width, height = screen_size()
        monitors = self.value("available_monitors")
        self.assertEqual(len(monitors), 1)
        only = monitors[0]
        self.assertEqual((only["position"], only["size"]),
                         ({"x": 0, "y": 0}, {"width": width, "height": height}))
        self.assertEqual(only["scaleFactor"], 1.0)
        self.assertEqual(self.value("primary_monitor"), only)
        self.assertEqual(self.value("current_monitor", {"label": "other"}), only)
        for point, want in (((0, 0), only), ((width - 1, height - 1), only), ((width, 0), None),
                            ((-1, 5), None), ((5000, 5000), None)):
            with self.subTest(point=point):
                self.assertEqual(self.value("monitor_from_point", {"x": point[0], "y": point[1]}), want)

    def test_cursor_position_is_where_the_pointer_is(self):
        for x, y in ((321, 123), (0, 0), (1500, 1100)):
            xdotool("mousemove", "--sync", x, y)
            self.assertEqual(self.value("cursor_position"), {"x": x, "y": y})

    def test_toggle_maximize_needs_a_window_that_can_be_maximised(self):
        wm = subprocess.Popen([sys.executable, str(STAND_IN_WM)], stdout=subprocess.PIPE, text=True)
        try:
            self.assertEqual(wm.stdout.readline().strip(), "ready")
            width, height = screen_size()
            self.assertIsNone(self.value("internal_toggle_maximize"))
            self.assertEqual(wm.stdout.readline().split()[0], "maximized")
            wait_for(lambda: self.value("is_maximized"), what="main to be maximised")
            wait_for(lambda: self.value("inner_size") == {"width": width, "height": height}, what="the full size")

            self.assertIsNone(self.value("internal_toggle_maximize"))
            self.assertEqual(wm.stdout.readline().split()[0], "restored")
            wait_for(lambda: not self.value("is_maximized"), what="main to be restored")
            wait_for(lambda: self.value("inner_size") == {"width": 1280, "height": 800}, what="the old size")

            # `other` cannot be maximised: the toggle asks the window manager nothing.
            self.assertIsNone(self.value("internal_toggle_maximize", {"label": "other"}))
            time.sleep(1.0)
            self.assertFalse(self.value("is_maximized", {"label": "other"}))
            self.assertEqual(geometry(self.other)[2:], (640, 480))
        finally:
            wm.kill()
            out, _ = wm.communicate()
        self.assertEqual(out, "", "the window manager was asked to act on a window that cannot be maximised")

    def test_a_double_click_on_a_drag_region_toggles_maximize(self):
        wm = subprocess.Popen([sys.executable, str(STAND_IN_WM)], stdout=subprocess.PIPE, text=True)
        try:
            self.assertEqual(wm.stdout.readline().strip(), "ready")
            x, y, _, _ = geometry(self.main)
            top = self.host.value("main", "plugin:webview|webview_position")["y"]
            xdotool("mousemove", "--sync", x + 200, y + top + 20)
            xdotool("click", "--repeat", 2, "--delay", 80, 1)
            self.assertEqual(wm.stdout.readline().split()[0], "maximized")
            wait_for(lambda: self.value("is_maximized"), what="main to be maximised")
        finally:
            wm.kill()
            wm.communicate()

    def test_arguments_are_refused_with_exact_texts(self):
        cases = (
            ("inner_size", {"label": "nobody"}, "window `nobody` not found"),
            ("title", {"label": 7}, "invalid args `label` for command `title`: invalid type: integer `7`, expected a string"),
            ("monitor_from_point", {"x": 1},
             "invalid args `y` for command `monitor_from_point`: command monitor_from_point missing required key y"),
            ("monitor_from_point", {"x": "1", "y": 1},
             "invalid args `x` for command `monitor_from_point`: invalid type: string \"1\", expected a number"),
        )
        for command, args, error in cases:
            with self.subTest(command=command, args=args):
                self.assertEqual(self.host.invoke("main", "plugin:window|" + command, args), (False, error))


class WebviewFamilyTest(unittest.TestCase):
    def setUp(self):
        self.host = Host(windows=("main",), definitions=(OTHER,))

    def tearDown(self):
        self.host.stop()

    def value(self, command, args=None):
        return self.host.value("main", "plugin:webview|" + command, args)

    def test_web_views_are_listed_and_placed_in_their_windows(self):
        self.assertEqual(self.value("get_all_webviews"),
                         [{"label": "main", "windowLabel": "main"}, {"label": "other", "windowLabel": "other"}])
        for label in ("main", "other"):
            with self.subTest(webview=label):
                args = {} if label == "main" else {"label": label}
                inner = self.host.value("main", "plugin:window|inner_size", args)
                position = self.value("webview_position", args)
                size = self.value("webview_size", args)
                # The web view fills the width below whatever the window holds above it.
                self.assertEqual(position["x"], 0)
                self.assertEqual(size["width"], inner["width"])
                self.assertEqual(position["y"] + size["height"], inner["height"])
        # What the page itself sees of its viewport.
        ok, seen = self.host.run("main", "({width: innerWidth * devicePixelRatio, height: innerHeight * devicePixelRatio})")
        self.assertTrue(ok)
        self.assertEqual(self.value("webview_size"), seen)

    def test_errors(self):
        cases = (
            ("internal_toggle_devtools", {}, "developer tools are not available in this program"),
            ("webview_size", {"label": "nobody"}, "webview `nobody` not found"),
            ("webview_position", {"label": None, "x": 1}, None),
        )
        for command, args, error in cases:
            with self.subTest(command=command):
                ok, value = self.host.invoke("main", "plugin:webview|" + command, args)
                if error is None:
                    self.assertTrue(ok, value)
                else:
                    self.assertEqual((ok, value), (False, error))


class EventFamilyTest(unittest.TestCase):
    def setUp(self):
        self.host = Host(windows=("main", "other"), grant=("other",))

    def tearDown(self):
        self.host.stop()

    def listen(self, page, tag, event, target=None):
        args = f"{{event: {json.dumps(event)}, handler: handler"
        args += f", target: {json.dumps(target)}}}" if target is not None else "}"
        ok, value = self.host.run(page, self.host.listen_script(
            tag, f"window.__SHELL_BRIDGE__.invoke('plugin:event|listen', {args})"))
        self.assertTrue(ok, value)
        return value

    def emit(self, page, command, args):
        self.assertEqual(self.host.invoke(page, "plugin:event|" + command, args), (True, None))

    def tags(self, page):
        return sorted(event["tag"] for event in self.host.drain_events(page))

    def test_emit_and_emit_to_reach_the_listeners_of_another_windows_page(self):
        any_id = self.listen("other", "other-any", "chat")
        own_id = self.listen("other", "other-own", "chat", {"kind": "window", "label": "other"})
        self.listen("main", "main-own", "chat", {"kind": "window", "label": "main"})
        self.listen("other", "other-else", "news")

        payload = {"text": "hé ✓ </script>", "n": [1, 2.5, None]}
        self.emit("main", "emit", {"event": "chat", "payload": payload})
        got = {event["tag"]: event["event"] for event in self.host.drain_events("other")}
        self.assertEqual(got, {"other-any": {"event": "chat", "id": any_id, "payload": payload},
                               "other-own": {"event": "chat", "id": own_id, "payload": payload}})
        self.assertEqual(self.tags("main"), ["main-own"])

        cases = (
            ({"kind": "window", "label": "other"}, ["other-any", "other-own"], []),
            ("other", ["other-any", "other-own"], []),
            ({"kind": "webview", "label": "other"}, ["other-any"], []),
            ({"kind": "window", "label": "main"}, ["other-any"], ["main-own"]),
            ({"kind": "any"}, ["other-any", "other-own"], ["main-own"]),
        )
        for target, other_tags, main_tags in cases:
            with self.subTest(target=target):
                self.emit("main", "emit_to", {"target": target, "event": "chat"})
                self.assertEqual(self.tags("other"), other_tags)
                self.assertEqual(self.tags("main"), main_tags)

        # The page script's way to stop listening.
        self.assertEqual(self.host.run("other", "window.__SHELL_BRIDGE__.plugins.event.unregisterListener("
                                                f"'chat', {own_id})"), (True, None))
        self.emit("main", "emit", {"event": "chat"})
        self.assertEqual(self.tags("other"), ["other-any"])
        self.emit("other", "unlisten", {"event": "chat", "eventId": any_id})
        self.emit("main", "emit", {"event": "chat"})
        self.assertEqual(self.tags("other"), [])

    def test_listeners_go_with_their_page(self):
        handler = self.host.run("other", "window.__SHELL_BRIDGE__.transformCallback((e) => window.reportEvent('old', e))")[1]
        ok, _ = self.host.run("other", f"window.__SHELL_BRIDGE__.invoke('plugin:event|listen', {{event: 'chat', handler: {handler}}})")
        self.assertTrue(ok)
        self.host.run("other", "setTimeout(() => location.reload(), 50); null")
        self.host.wait_ready("other")
        # The new page takes the same callback id without listening: an event
        # that reached it would come from the old page's listener.
        ok, taken = self.host.run("other", f"crypto.getRandomValues = (ids) => {{ ids[0] = {handler}; return ids; }}; "
                                           "const id = window.__SHELL_BRIDGE__.transformCallback("
                                           "(e) => window.reportEvent('new', e)); delete crypto.getRandomValues; id")
        self.assertEqual((ok, taken), (True, handler))
        self.emit("main", "emit", {"event": "chat"})
        self.assertEqual(self.tags("other"), [])
        # The bus itself still works for the new page.
        self.listen("other", "fresh", "chat")
        self.emit("main", "emit", {"event": "chat"})
        self.assertEqual(self.tags("other"), ["fresh"])

    def test_window_events_reach_pages(self):
        self.listen("main", "resized", "window:resized", {"kind": "window", "label": "main"})
        self.listen("main", "moved", "window:moved", {"kind": "window", "label": "main"})
        self.listen("main", "focus", "window:focus-changed")
        self.listen("main", "close", "window:close-requested")
        ok, _ = self.host.run("main", self.host.listen_script(
            "destroyed", "window.__SHELL_BRIDGE__.invoke('plugin:app|register_listener', "
                         "{event: 'app:window-destroyed', handler: handler})"))
        self.assertTrue(ok)
        main, other = window_id(MAIN_TITLE), window_id("shell host other")

        xdotool("windowsize", "--sync", main, 1000, 700)
        event = self.host.wait_event("main", lambda e: e["tag"] == "resized")["event"]
        self.assertEqual(event["payload"], {"label": "main", "width": 1000, "height": 700})
        self.assertEqual(event["event"], "window:resized")

        xdotool("windowmove", "--sync", main, 40, 30)
        event = self.host.wait_event("main", lambda e: e["tag"] == "moved")["event"]
        self.assertEqual(event["payload"], {"label": "main", "x": 40, "y": 30})

        xdotool("windowfocus", "--sync", main)
        xdotool("windowfocus", "--sync", other)
        event = self.host.wait_event("main", lambda e: e["tag"] == "focus" and e["event"]["payload"]["label"] == "other"
                                     and e["event"]["payload"]["focused"])
        self.assertEqual(event["event"]["event"], "window:focus-changed")

        close_window(other)
        self.host.wait_event("main", lambda e: e["tag"] == "close" and e["event"]["payload"] == {"label": "other"})
        event = self.host.wait_event("main", lambda e: e["tag"] == "destroyed")["event"]
        self.assertEqual(event["payload"], {"label": "other"})
        self.assertEqual(event["event"], "app:window-destroyed")
        self.assertEqual(self.host.value("main", "plugin:window|get_all_windows"), ["main"])

    def test_arguments_and_shell_names_are_refused(self):
        cases = (
            ("emit", {"event": "window:resized"}, "the event `window:resized` is the shell's own: pages cannot emit it"),
            ("emit_to", {"target": "main", "event": "app:window-destroyed"},
             "the event `app:window-destroyed` is the shell's own: pages cannot emit it"),
            ("listen", {"event": "chat"},
             "invalid args `handler` for command `listen`: command listen missing required key handler"),
            ("listen", {"event": "chat", "handler": 2 ** 32},
             "invalid args `handler` for command `listen`: invalid value: integer `4294967296`, expected u32"),
            ("listen", {"event": "no spaces", "handler": 1},
             "invalid event name `no spaces`: it must be non-empty and hold only ASCII letters, digits, `-`, `/`, "
             "`:` and `_`"),
            ("emit_to", {"event": "chat", "target": {"kind": "window"}},
             "invalid args `target` for command `emit_to`: a target of kind `window` needs `label` as a string"),
        )
        for command, args, error in cases:
            with self.subTest(command=command, args=args):
                self.assertEqual(self.host.invoke("main", "plugin:event|" + command, args), (False, error))


class ThemeTest(unittest.TestCase):
    def setUp(self):
        fixed = {"label": "fixed", "title": "fixed theme", "width": 300, "height": 200, "theme": "light"}
        self.host = Host(windows=("main",), definitions=(fixed,))

    def tearDown(self):
        self.host.stop()

    def test_a_window_that_follows_the_system_reports_its_theme_change(self):
        ok, _ = self.host.run("main", self.host.listen_script(
            "theme", "window.__SHELL_BRIDGE__.invoke('plugin:event|listen', {event: 'window:theme-changed', handler})"))
        self.assertTrue(ok)
        self.assertEqual(self.host.value("main", "plugin:window|theme"), "light")
        settings = subprocess.Popen([sys.executable, str(HERE / "stand_in_xsettings.py"), "Adwaita-dark"],
                                    stdout=subprocess.PIPE, text=True)
        try:
            self.assertEqual(settings.stdout.readline().strip(), "ready")
            event = self.host.wait_event("main", lambda e: e["tag"] == "theme")["event"]
            self.assertEqual(event["payload"], {"label": "main", "theme": "dark"})
            self.assertEqual(self.host.value("main", "plugin:window|theme"), "dark")
            # A window whose definition names its theme keeps it, and says nothing.
            self.assertEqual(self.host.value("main", "plugin:window|theme", {"label": "fixed"}), "light")
            self.assertEqual(self.host.drain_events("main"), [])
        finally:
            settings.kill()
            settings.communicate()


class AppFamilyTest(unittest.TestCase):
    def setUp(self):
        self.host = Host(windows=("main",))

    def tearDown(self):
        self.host.stop()

    def test_bundle_type_and_listener_errors(self):
        cases = (
            ("bundle_type", {}, (True, None)),
            ("register_listener", {"event": "window:resized", "handler": 1},
             (False, "unknown application event `window:resized`, expected one of: app:window-destroyed")),
            ("remove_listener", {"event": "app:window-destroyed"},
             (False, "invalid args `eventId` for command `remove_listener`: command remove_listener missing required "
                     "key eventId")),
            ("remove_listener", {"event": "app:window-destroyed", "eventId": 12345}, (True, None)),
        )
        for command, args, outcome in cases:
            with self.subTest(command=command, args=args):
                self.assertEqual(self.host.invoke("main", "plugin:app|" + command, args), outcome)


if __name__ == "__main__":
    unittest.main()
