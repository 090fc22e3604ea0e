"""The access check as pages see it: which page, in which window, gets what for which command."""
import unittest

from integration_host import ReportServer, ShellHost

GRANTED = [
    "plugin:app|bundle_type", "plugin:app|framework_version", "plugin:app|identifier", "plugin:app|name",
    "plugin:app|register_listener", "plugin:app|remove_listener", "plugin:app|supports_multiple_windows",
    "plugin:app|version",
    "plugin:event|emit", "plugin:event|emit_to", "plugin:event|listen", "plugin:event|unlisten",
    "plugin:image|from_bytes", "plugin:image|from_path", "plugin:image|new", "plugin:image|rgba", "plugin:image|size",
    "plugin:menu|append", "plugin:menu|create_default", "plugin:menu|get", "plugin:menu|insert",
    "plugin:menu|is_checked", "plugin:menu|is_enabled", "plugin:menu|items", "plugin:menu|new", "plugin:menu|popup",
    "plugin:menu|prepend", "plugin:menu|remove", "plugin:menu|remove_at", "plugin:menu|set_accelerator",
    "plugin:menu|set_as_app_menu", "plugin:menu|set_as_help_menu_for_nsapp", "plugin:menu|set_as_window_menu",
    "plugin:menu|set_as_windows_menu_for_nsapp", "plugin:menu|set_checked", "plugin:menu|set_enabled",
    "plugin:menu|set_icon", "plugin:menu|set_text", "plugin:menu|text",
    "plugin:path|basename", "plugin:path|dirname", "plugin:path|extname", "plugin:path|is_absolute",
    "plugin:path|join", "plugin:path|normalize", "plugin:path|resolve", "plugin:path|resolve_directory",
    "plugin:resources|close",
    "plugin:shell|open",
    "plugin:tray|get_by_id", "plugin:tray|new", "plugin:tray|remove_by_id", "plugin:tray|set_icon",
    "plugin:tray|set_icon_as_template", "plugin:tray|set_icon_with_as_template", "plugin:tray|set_menu",
    "plugin:tray|set_show_menu_on_left_click", "plugin:tray|set_temp_dir_path", "plugin:tray|set_title",
    "plugin:tray|set_tooltip", "plugin:tray|set_visible",
    "plugin:webview|get_all_webviews", "plugin:webview|internal_toggle_devtools", "plugin:webview|webview_position",
    "plugin:webview|webview_size",
    "plugin:window|activity_name", "plugin:window|available_monitors", "plugin:window|current_monitor",
    "plugin:window|cursor_position", "plugin:window|get_all_windows", "plugin:window|inner_position",
    "plugin:window|inner_size", "plugin:window|internal_toggle_maximize", "plugin:window|is_always_on_top",
    "plugin:window|is_closable", "plugin:window|is_decorated", "plugin:window|is_enabled", "plugin:window|is_focused",
    "plugin:window|is_fullscreen", "plugin:window|is_maximizable", "plugin:window|is_maximized",
    "plugin:window|is_minimizable", "plugin:window|is_minimized", "plugin:window|is_resizable",
    "plugin:window|is_visible", "plugin:window|monitor_from_point", "plugin:window|outer_position",
    "plugin:window|outer_size", "plugin:window|primary_monitor", "plugin:window|scale_factor",
    "plugin:window|scene_identifier", "plugin:window|theme", "plugin:window|title",
]
CHANNEL = "plugin:__BRIDGE_CHANNEL__|fetch"


def refused(identifier):
    return {"ok": False, "value": f"Command {identifier} not allowed by ACL"}


# Everything a page may not call, as the page in window `main` would call it.
EVERY_GRANT = [{"cmd": cmd, "args": {}} for cmd in GRANTED] + [
    {"cmd": "plugin:shell|open", "args": {"path": "https://ab.test/"}},
    {"cmd": "foo", "args": {}},
]


class BridgeAccessTest(unittest.TestCase):
    def run_cases(self, cases, *windows):
        """Runs `cases` (a dict of case lists, by set name) in the host's windows, each
        (label, set) showing bridge/cases.html; answers the results by window label."""
        server = ReportServer(cases=cases)
        self.addCleanup(server.stop)
        host = ShellHost(*[(label, f"bridge/cases.html?{server.query(set=name)}") for label, name in windows])
        self.addCleanup(host.stop)
        self.host = host
        reports = server.wait_for_events("cases", len(windows), timeout=60)
        return {report["label"]: report["results"] for report in reports}

    def test_a_local_page_in_main_gets_the_application_identity(self):
        results = self.run_cases({"main": [{"cmd": "plugin:app|name"}, {"cmd": "plugin:app|version"},
                                           {"cmd": "plugin:app|identifier"}]}, ("main", "main"))
        # The host runs under an identifier of its own, so that no two hosts meet.
        identifier = f"com.qelt.orvane.shellhost.p{self.host.process.pid}"
        self.assertEqual(results["main"], [{"ok": True, "value": "Orvane"}, {"ok": True, "value": "1.0.0"},
                                           {"ok": True, "value": identifier}])

    def test_a_local_page_in_main_is_refused_what_is_not_granted(self):
        cases = [
            ("plugin:window|start_dragging", {}, refused("plugin:window|start_dragging")),
            ("plugin:app|app_hide", {}, refused("plugin:app|app_hide")),
            ("plugin:webview|print", {}, refused("plugin:webview|print")),
            ("plugin:shell|execute", {"program": "sh", "args": ["-c", "true"]}, refused("plugin:shell|execute")),
            ("plugin:window|create", {}, refused("plugin:window|create")),
            ("plugin:webview|set_webview_zoom", {"value": 2}, refused("plugin:webview|set_webview_zoom")),
            # Identifiers match exactly.
            ("plugin:App|name", {}, refused("plugin:App|name")),
            ("plugin:app|Name", {}, refused("plugin:app|Name")),
            ("plugin:app|name ", {}, refused("plugin:app|name ")),
            ("plugin:app", {}, refused("plugin:app")),
            ("plugin:app|", {}, refused("plugin:app|")),
            ("plugin:app|name|more", {}, refused("plugin:app|name|more")),
            ("plugin:__BRIDGE_CHANNEL__|other", {}, refused("plugin:__BRIDGE_CHANNEL__|other")),
            # Without the prefix a name is the application's own command, and it has none.
            ("foo", {}, {"ok": False, "value": "Command foo not found"}),
            ("PLUGIN:app|name", {}, {"ok": False, "value": "Command PLUGIN:app|name not found"}),
            (" plugin:app|name", {}, {"ok": False, "value": "Command  plugin:app|name not found"}),
            ("", {}, {"ok": False, "value": "Command  not found"}),
            # Granted, but no family of that name is registered.
            ("plugin:tray|new", {}, {"ok": False, "value": "plugin tray not found"}),
            ("plugin:tray|set_visible", {"visible": True}, {"ok": False, "value": "plugin tray not found"}),
            # The channel-data command needs no grant and reaches its command.
            (CHANNEL, {"channel": 7}, {"ok": False, "value": "channel 7 not found"}),
            (CHANNEL, {}, {"ok": False, "value":
                           "invalid args `channel` for command `fetch`: command fetch missing required key channel"}),
        ]
        results = self.run_cases({"main": [{"cmd": cmd, "args": args} for cmd, args, _ in cases]}, ("main", "main"))
        self.assertEqual(len(results["main"]), len(cases))
        for (cmd, _, expected), result in zip(cases, results["main"]):
            with self.subTest(cmd=cmd):
                self.assertEqual(result, expected)

    def assert_refused_all_but_the_channel(self, results, app_commands_local):
        expected = [refused(c["cmd"]) for c in EVERY_GRANT[:-1]]
        # An application command is refused on a remote page; a local one goes on to "not found".
        expected.append({"ok": False, "value": "Command foo not found"} if app_commands_local else refused("foo"))
        expected.append({"ok": False, "value": "channel 7 not found"})
        self.assertEqual(len(results), len(expected))
        for case, result, want in zip(EVERY_GRANT + [{"cmd": CHANNEL}], results, expected):
            with self.subTest(cmd=case["cmd"]):
                self.assertEqual(result, want)

    def test_a_remote_page_is_refused_every_command_but_the_channel_data(self):
        self.assertEqual(len(GRANTED), 93)
        self.assertEqual(len(set(GRANTED)), 93)
        server = ReportServer(cases=EVERY_GRANT + [{"cmd": CHANNEL, "args": {"channel": 7}}])
        self.addCleanup(server.stop)
        host = ShellHost(("main", server.page_url("bridge/cases.html")))
        self.addCleanup(host.stop)
        report = server.wait_for_event("cases", timeout=60)
        self.assertTrue(report["href"].startswith(server.base), report["href"])
        self.assertEqual(report["label"], "main")
        self.assert_refused_all_but_the_channel(report["results"], app_commands_local=False)

    def test_a_window_other_than_main_is_refused_every_plugin_command_but_the_channel_data(self):
        everything = EVERY_GRANT + [{"cmd": CHANNEL, "args": {"channel": 7}}]
        results = self.run_cases({"main": [{"cmd": "plugin:app|name"}], "other": everything},
                                 ("main", "main"), ("other", "other"))
        # The same pages in the same host: only the window's label differs.
        self.assertEqual(results["main"], [{"ok": True, "value": "Orvane"}])
        self.assert_refused_all_but_the_channel(results["other"], app_commands_local=True)

    def test_a_label_that_differs_from_main_only_in_case_is_another_window(self):
        everything = EVERY_GRANT + [{"cmd": CHANNEL, "args": {"channel": 7}}]
        results = self.run_cases({"all": everything}, ("Main", "all"))
        self.assert_refused_all_but_the_channel(results["Main"], app_commands_local=True)


if __name__ == "__main__":
    unittest.main()
