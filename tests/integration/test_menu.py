"""The menu bar and the menu family in the real shell (shell_host), with a real
web view on the test display: the bar drawn above the page, its keys, the
editing shortcuts in the page's text fields, and every menu command called
from a local page."""
import os
import queue
import subprocess
import time
import unittest

from launcher import Program
from page_server import RoundServer
from screen import screenshot
from waiting import wait_for
from x_windows import find_windows, inner_size

HOST = os.environ["SHELL_HOST"]
PAGE = "menu/runner.html"
TITLE = "shell host main"
MAGENTA = (255, 0, 255)


def is_magenta(r, g, b):
    return abs(r - 255) <= 8 and g <= 8 and abs(b - 255) <= 8


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, capture_output=True)


def window_origin(window):
    """The window's top-left corner on the screen."""
    out = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True, check=True).stdout
    x = int(out.split("Absolute upper-left X:")[1].split()[0])
    y = int(out.split("Absolute upper-left Y:")[1].split()[0])
    return x, y


def root_shot():
    return screenshot("root")


class MenuHostTest(unittest.TestCase):
    """One shell_host per test, its window `main` showing the runner page."""

    def setUp(self):
        self.server = RoundServer()
        self.host = Program([HOST, "--window", f"main={PAGE}?port={self.server.port}"], home_prefix="menu-home-")
        self.process = self.host.process
        self.round = 0
        try:
            self.first_size = self.server.ready.get(timeout=30)
        except queue.Empty:
            self.tearDown()
            raise AssertionError("the page never became ready") from None
        self.window = wait_for(lambda: (find_windows(TITLE) or [None])[0], 20, what="the window")
        # Ready is sent before the page is first drawn.
        wait_for(lambda: is_magenta(*screenshot(self.window).pixel(640, 700)), 20, interval=0.1,
                 what="the page to be drawn")
        xdotool("windowfocus", "--sync", str(self.window))

    def tearDown(self):
        self.host.stop()
        self.server.stop()

    # ---- driving the page ----

    def steps(self, *steps):
        self.round += 1
        self.server.rounds.put({"round": self.round, "steps": list(steps)})
        try:
            done = self.server.done.get(timeout=30)
        except queue.Empty:
            raise AssertionError(f"no answer from the page; shell_host said: {self.host.stderr()}") from None
        self.assertEqual(done["round"], self.round)
        return done["outcomes"]

    def call(self, cmd, args=None):
        """(ok, value) of one call of a menu command."""
        outcome = self.steps({"cmd": f"plugin:menu|{cmd}", "args": args if args is not None else {}})[0]
        return outcome["ok"], outcome["value"]

    def value(self, cmd, args=None):
        ok, value = self.call(cmd, args)
        self.assertTrue(ok, f"{cmd} {args} failed: {value!r}")
        return value

    def rid(self, cmd, args):
        return self.value(cmd, args)["rid"]

    def action(self, name, **more):
        return self.steps({"action": name, **more})[0]

    def wait_for_values(self, expected, what):
        """The fields' values once they are `expected`: keys travel to the web process and back."""
        return wait_for(lambda: (lambda v: v if (v["a"], v["b"]) == expected else None)(self.action("values")),
                        10, interval=0.1, what=what)

    def next_event(self, timeout=10):
        try:
            return self.server.events.get(timeout=timeout)
        except queue.Empty:
            raise AssertionError("no menu event reached the page") from None

    # ---- what the window shows ----

    def bar_height(self, shot):
        """Rows from the top of the window down to the first row of the page."""
        column = shot.width // 2
        for y in range(shot.height):
            if is_magenta(*shot.pixel(column, y)):
                return y
        raise AssertionError("the page shows nowhere in the window")

    def bar_band(self):
        shot = screenshot(self.window)
        return shot.crop_bytes((0, 0, shot.width, self.bar_height(shot)))

    def region_is_page(self, shot, box):
        """Whether every pixel of box (left, top, right, bottom) on the shot shows the page's colour."""
        return len(shot.points(is_magenta, box)) == (box[2] - box[0]) * (box[3] - box[1])

    # ---- the default bar ----

    def test_bar_sits_above_the_page_and_the_window_keeps_its_size(self):
        self.assertEqual(inner_size(self.window), (1280, 800))
        shot = screenshot(self.window)
        height = self.bar_height(shot)
        self.assertTrue(15 <= height <= 60, f"a bar of {height} rows")
        # The page takes exactly what the bar leaves.
        self.assertEqual(self.action("size"), {"width": 1280, "height": 800 - height})
        # The band is the bar's own colour right across, where no title is drawn.
        right = [shot.pixel(x, height // 2) for x in range(1100, 1280)]
        self.assertEqual(len(set(right)), 1, "the bar's empty end is one colour")
        self.assertFalse(is_magenta(*right[0]))
        # Below it, the page fills the window.
        self.assertTrue(self.region_is_page(shot, (0, height, 1280, 400)))

    def test_f10_opens_the_first_submenu_and_escape_closes_it(self):
        x, y = window_origin(self.window)
        height = self.bar_height(screenshot(self.window))
        # Under the first title, left of where the second title's submenu opens.
        under_first = (x + 2, y + height + 4, x + 50, y + height + 60)
        self.assertTrue(self.region_is_page(root_shot(), under_first))

        xdotool("key", "F10")
        wait_for(lambda: not self.region_is_page(root_shot(), under_first), 10, what="the first submenu")
        # Right moves on to "File": the first submenu goes, and the page under
        # it is drawn again; a submenu opens further right.
        xdotool("key", "Right")
        wait_for(lambda: self.region_is_page(root_shot(), under_first), 10, what="the first submenu to close")
        shot = root_shot()
        below_bar = shot.points(lambda r, g, b: not is_magenta(r, g, b), (x, y + height + 4, x + 400, y + height + 40))
        self.assertTrue(below_bar, "a submenu under a later title")
        self.assertGreater(min(p[0] for p in below_bar), under_first[0] + 20)
        xdotool("key", "Escape")
        wait_for(lambda: self.region_is_page(root_shot(), (x, y + height + 4, x + 400, y + height + 40)), 10,
                 what="the submenu to close")

    def test_editing_shortcuts_act_on_the_focused_text_field(self):
        self.assertEqual(self.action("focus", field="a"), "a")
        xdotool("type", "--delay", "30", "hello menu")
        self.wait_for_values(("hello menu", ""), "the typed text")
        xdotool("key", "ctrl+a")
        xdotool("key", "ctrl+c")
        # Tab moves on to the second field, where the copy goes.
        xdotool("key", "Tab")
        xdotool("key", "ctrl+v")
        values = self.wait_for_values(("hello menu", "hello menu"), "the pasted text")
        self.assertEqual(values["focused"], "b")

        # Cut empties the field; Undo brings the text back, Redo takes it away again.
        xdotool("key", "ctrl+a")
        xdotool("key", "ctrl+x")
        self.wait_for_values(("hello menu", ""), "the cut")
        xdotool("key", "ctrl+z")
        self.wait_for_values(("hello menu", "hello menu"), "the undo")
        xdotool("key", "ctrl+shift+z")
        self.wait_for_values(("hello menu", ""), "the redo")
        # What was cut is what the clipboard holds.
        xdotool("key", "ctrl+v")
        xdotool("key", "ctrl+v")
        self.wait_for_values(("hello menu", "hello menuhello menu"), "two pastes")

    # ---- the menu family from a local page ----

    def test_menu_built_item_by_item_reads_back(self):
        open_item = self.rid("new", {"kind": "MenuItem", "id": "open", "text": "Open", "accelerator": "CmdOrCtrl+O"})
        bold = self.rid("new", {"kind": "CheckMenuItem", "id": "bold", "text": "Bold", "checked": True})
        line = self.rid("new", {"kind": "PredefinedMenuItem", "item": "separator"})
        copy = self.rid("new", {"kind": "PredefinedMenuItem", "item": "copy"})
        file_menu = self.value("new", {"kind": "Submenu", "text": "File", "items": [open_item]})
        self.assertEqual(set(file_menu), {"rid", "id"})
        submenu = file_menu["rid"]
        self.assertIsNone(self.value("append", {"rid": submenu, "items": [bold]}))
        self.assertIsNone(self.value("prepend", {"rid": submenu, "items": [copy]}))
        self.assertIsNone(self.value("insert", {"rid": submenu, "items": [line], "position": 2}))

        items = self.value("items", {"rid": submenu})
        self.assertEqual([i["rid"] for i in items], [copy, open_item, line, bold])
        self.assertEqual([i["kind"] for i in items],
                         ["PredefinedMenuItem", "MenuItem", "PredefinedMenuItem", "CheckMenuItem"])
        self.assertEqual(items[1], {"rid": open_item, "id": "open", "kind": "MenuItem"})
        self.assertEqual(self.value("get", {"rid": submenu, "id": "bold"})["rid"], bold)

        self.assertEqual(self.value("text", {"rid": copy}), "Copy")
        self.assertEqual(self.value("text", {"rid": open_item}), "Open")
        self.assertIsNone(self.value("set_text", {"rid": open_item, "text": "Open\u2026"}))
        self.assertEqual(self.value("text", {"rid": open_item}), "Open\u2026")
        self.assertTrue(self.value("is_enabled", {"rid": open_item}))
        self.assertIsNone(self.value("set_enabled", {"rid": open_item, "enabled": False}))
        self.assertFalse(self.value("is_enabled", {"rid": open_item}))
        self.assertTrue(self.value("is_checked", {"rid": bold}))
        self.assertIsNone(self.value("set_checked", {"rid": bold, "checked": False}))
        self.assertFalse(self.value("is_checked", {"rid": bold}))
        self.assertIsNone(self.value("set_accelerator", {"rid": open_item, "accelerator": None}))

        removed = self.value("remove_at", {"rid": submenu, "position": 0})
        self.assertEqual(removed["rid"], copy)
        self.assertIsNone(self.value("remove", {"rid": submenu, "item": line}))
        self.assertEqual([i["rid"] for i in self.value("items", {"rid": submenu})], [open_item, bold])

    def test_create_default_answers_a_menu_and_leaves_the_bar_alone(self):
        before = self.bar_band()
        made = self.value("create_default")
        self.assertEqual(set(made), {"rid", "id"})
        self.assertIsInstance(made["rid"], int)
        self.assertIsInstance(made["id"], str)
        submenus = self.value("items", {"rid": made["rid"]})
        titles = [self.value("text", {"rid": s["rid"]}) for s in submenus]
        self.assertEqual(titles, ["Orvane", "File", "Edit", "View", "Window", "Help"])
        application = self.value("items", {"rid": submenus[0]["rid"]})
        self.assertEqual(self.value("text", {"rid": application[0]["rid"]}), "About Orvane")
        self.assertEqual(self.value("items", {"rid": submenus[5]["rid"]}), [])
        time.sleep(0.3)
        self.assertEqual(self.bar_band(), before, "the drawn bar did not change")

    def test_refusals_are_clear(self):
        bar = self.rid("new", {"kind": "Menu"})
        submenu = self.rid("new", {"kind": "Submenu", "text": "S"})
        item = self.rid("new", {"kind": "MenuItem", "text": "I"})
        self.assertIsNone(self.value("append", {"rid": submenu, "items": [item]}))
        cases = [
            ("remove_at", {"rid": submenu, "position": 1},
             f"position 1 is out of range: resource id {submenu} holds 1 items"),
            ("text", {"rid": 987654}, "resource id 987654 not found"),
            ("items", {"rid": 987654}, "resource id 987654 not found"),
            ("items", {"rid": item}, f"`items` takes a Menu or Submenu; resource id {item} is a MenuItem"),
            ("set_as_windows_menu_for_nsapp", {"rid": submenu},
             "set_as_windows_menu_for_nsapp is only available on macOS"),
            ("set_as_help_menu_for_nsapp", {"rid": submenu}, "set_as_help_menu_for_nsapp is only available on macOS"),
            ("new", {}, "invalid args `kind` for command `new`: command new missing required key kind"),
            ("new", {"kind": "Toolbar"},
             "invalid args `kind` for command `new`: unknown menu kind \"Toolbar\", expected one of Menu, Submenu, "
             "MenuItem, CheckMenuItem, IconMenuItem, PredefinedMenuItem"),
            ("set_checked", {"rid": item, "checked": True},
             f"`set_checked` takes a CheckMenuItem; resource id {item} is a MenuItem"),
            ("set_enabled", {"rid": item, "enabled": "no"},
             "invalid args `enabled` for command `set_enabled`: invalid type: string \"no\", expected a boolean"),
            ("append", {"rid": bar, "items": [item]},
             f"resource id {item} is in resource id {submenu} already; remove it there first"),
            ("set_as_window_menu", {"rid": bar, "window": "nowhere"}, "window nowhere not found"),
            ("popup", {"rid": submenu, "window": "nowhere"}, "window nowhere not found"),
        ]
        for cmd, args, error in cases:
            with self.subTest(cmd=cmd, args=args):
                self.assertEqual(self.call(cmd, args), (False, error))

    def test_a_page_menu_as_the_window_bar_with_items_that_reach_the_page(self):
        before = self.bar_band()
        self.assertTrue(self.action("listen")["ok"])
        hello = self.rid("new", {"kind": "MenuItem", "id": "hello", "text": "Hello", "accelerator": "Ctrl+Alt+J"})
        bold = self.rid("new", {"kind": "CheckMenuItem", "id": "bold", "text": "Bold", "accelerator": "Ctrl+Alt+B"})
        mine = self.rid("new", {"kind": "Submenu", "text": "Mine", "items": [hello, bold]})
        bar = self.rid("new", {"kind": "Menu", "items": [mine]})
        self.assertIsNone(self.value("set_as_window_menu", {"rid": bar}))
        wait_for(lambda: self.bar_band() != before, 10, what="the page's bar to be drawn")

        xdotool("key", "ctrl+alt+j")
        self.assertEqual(self.next_event()["payload"], {"id": "hello", "rid": hello})
        xdotool("key", "ctrl+alt+b")
        self.assertEqual(self.next_event()["payload"], {"id": "bold", "rid": bold, "checked": True})
        self.assertTrue(self.value("is_checked", {"rid": bold}))
        # A disabled item's keys choose nothing; the default bar's keys are gone with it.
        self.assertIsNone(self.value("set_enabled", {"rid": hello, "enabled": False}))
        xdotool("key", "ctrl+alt+j")
        xdotool("key", "ctrl+alt+b")
        self.assertEqual(self.next_event()["payload"], {"id": "bold", "rid": bold, "checked": False})
        self.assertTrue(self.server.events.empty())
        xdotool("key", "ctrl+q")
        time.sleep(0.5)
        self.assertIsNone(self.process.poll(), "Ctrl+Q is no key of this bar")

    def test_popup_shows_over_the_page_and_its_item_reaches_the_page(self):
        self.assertTrue(self.action("listen")["ok"])
        first = self.rid("new", {"kind": "MenuItem", "id": "first", "text": "First"})
        second = self.rid("new", {"kind": "MenuItem", "id": "second", "text": "Second"})
        context = self.rid("new", {"kind": "Submenu", "text": "", "items": [first, second]})
        x, y = window_origin(self.window)
        height = self.bar_height(screenshot(self.window))
        at = (x + 300, y + height + 200)
        box = (at[0] + 4, at[1] + 4, at[0] + 60, at[1] + 30)
        self.assertTrue(self.region_is_page(root_shot(), box))

        self.assertIsNone(self.value("popup", {"rid": context, "at": {"x": 300, "y": 200}}))
        wait_for(lambda: not self.region_is_page(root_shot(), box), 10, what="the pop-up menu")
        # Its top-left corner is where the page asked for it.
        shot = root_shot()
        drawn = shot.points(lambda r, g, b: not is_magenta(r, g, b), (at[0] - 30, at[1] - 30, at[0] + 30, at[1] + 30))
        self.assertLessEqual(abs(min(p[0] for p in drawn) - at[0]), 3)
        self.assertLessEqual(abs(min(p[1] for p in drawn) - at[1]), 3)

        xdotool("key", "Down")
        xdotool("key", "Down")
        xdotool("key", "Return")
        self.assertEqual(self.next_event()["payload"], {"id": "second", "rid": second})
        wait_for(lambda: self.region_is_page(root_shot(), box), 10, what="the pop-up menu to go")


if __name__ == "__main__":
    unittest.main()
