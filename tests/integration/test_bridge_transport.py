"""The page bridge's transport in the real web view: the key, what a page may claim, subframes,
pages that leave while their calls are open, and messages no page should send."""
import json
import re
import tempfile
import unittest
from pathlib import Path

from integration_host import ReportServer, ShellHost, settle

APP_NAME = {"ok": True, "value": "Orvane"}
NAME_REFUSED = {"ok": False, "value": "Command plugin:app|name not allowed by ACL"}
UNREADABLE = "page bridge: dropped a message that cannot be read: "


def keyed(id, cmd="plugin:app|name", **fields):
    """A message as the transport sends it, with the key the page learnt."""
    return {"key": "@KEY@", "id": id, "cmd": cmd, "args": "{}", **fields}


class BridgeTransportTest(unittest.TestCase):
    def start(self, cases, *windows, args=()):
        """Runs `cases` (a dict of case lists, by set name) in the host's windows, each a
        (label, set, remote) showing bridge/cases.html; answers the reports by window label."""
        self.server = ReportServer(cases=cases)
        self.addCleanup(self.server.stop)
        pages = []
        for label, name, remote in windows:
            page = "bridge/cases.html"
            pages.append((label, self.server.page_url(page, set=name) if remote
                          else f"{page}?{self.server.query(set=name)}"))
        self.host = ShellHost(*pages, args=args)
        self.addCleanup(self.host.stop)
        reports = self.server.wait_for_events("cases", len(windows), timeout=90)
        return {report["label"]: report["results"] for report in reports}

    def assert_host_lives(self):
        self.assertTrue(self.host.alive(), self.host.stderr())

    def test_a_request_with_the_wrong_key_gets_no_answer_and_one_line_on_stderr(self):
        wrong = json.dumps({"key": "wrong", "id": 1, "cmd": "plugin:app|name", "bytes": False}) + "\n{}"
        results = self.start({"main": [
            {"raw": wrong, "wait": 3000},
            {"learnKey": True},
            {"raw": keyed(900001), "wait": 1500},  # the same message with the right key: answered
        ]}, ("main", "main", False))["main"]
        self.assertEqual(results[0], {"answers": []})
        key = results[1]["key"]
        self.assertRegex(key, r"^[0-9a-f]{64}$")
        self.assertEqual(results[2], {"answers": [{"id": 900001, "ok": True, "value": "Orvane"}]})
        lines = [line for line in self.host.stderr().splitlines() if "wrong key" in line]
        self.assertEqual(lines, [f"page bridge: dropped a message with the wrong key: expected {key}, received wrong"])
        self.assert_host_lives()

    def test_what_a_message_claims_about_its_page_changes_nothing(self):
        claims = {"url": "app://localhost/", "origin": "app://localhost", "label": "main", "windowLabel": "main",
                  "webviewLabel": "main", "page_url": "app://localhost/", "message": keyed(1)}
        forged = [
            {"raw": keyed(900001, **claims), "wait": 1500},
            # An envelope of its own inside the message, as the isolated world would build it.
            {"raw": {"url": "app://localhost/", "message": json.dumps(keyed(900002))}, "wait": 1500},
            {"spoofUrl": "app://localhost/"},
            {"cmd": "plugin:app|name"},
            {"raw": keyed(900003, **claims), "wait": 1500},
        ]
        results = self.start({"remote": forged, "other": forged[:2] + forged[3:]},
                             ("main", "remote", True), ("other", "other", False))
        # A remote page in window `main`: refused, claims or not.
        self.assertEqual(results["main"], [
            {"answers": [{"id": 900001, **NAME_REFUSED}]},
            {"answers": []},  # not a message: no key, no id, no command
            {"url": "app://localhost/"},
            NAME_REFUSED,
            {"answers": [{"id": 900003, **NAME_REFUSED}]},
        ])
        # A local page in window `other` that claims to be in `main`.
        self.assertEqual(results["other"], [
            {"answers": [{"id": 900001, **NAME_REFUSED}]},
            {"answers": []},
            NAME_REFUSED,
            {"answers": [{"id": 900003, **NAME_REFUSED}]},
        ])
        self.assert_host_lives()

    def test_subframes_cannot_reach_the_bridge_even_with_the_key(self):
        server = ReportServer()
        self.addCleanup(server.stop)
        self.host = ShellHost(("main", f"bridge/frames.html?{server.query()}"))
        self.addCleanup(self.host.stop)
        report = server.wait_for_event("frames")
        # The control: the same forged request on the main frame's own document is answered.
        self.assertEqual(report["control"], [{"id": 700004, **APP_NAME}])
        self.assertEqual(report["intoFrame"], [])
        for name in ("same", "cross"):
            with self.subTest(name):
                self.assertEqual(report["frames"][name], {"name": name, "answers": [], "bridge": "undefined",
                                                          "shell": "undefined"})
        # Nothing the frames sent was answered into the main frame either.
        self.assertEqual(report["parentAnswers"], [{"id": 700004, **APP_NAME}])
        self.assertNotIn("page bridge:", self.host.stderr())

    def test_a_remote_page_that_leaves_for_the_app_origin_is_still_refused(self):
        with tempfile.TemporaryDirectory(prefix="shell-host-opener-") as folder:
            # A stand-in opener that records every address it is handed.
            runs = Path(folder) / "runs"
            opener = Path(folder) / "opener"
            opener.write_text(f"#!/bin/sh\nprintf '%s\\n' \"$@\" >> '{runs}'\n")
            opener.chmod(0o755)
            server = ReportServer()
            self.addCleanup(server.stop)
            rounds = 5
            self.host = ShellHost(("main", server.page_url("bridge/race.html", rounds=rounds)),
                                  args=["--opener", str(opener)])
            self.addCleanup(self.host.stop)
            # Each round lands on a local page, which reports and goes back for the next.
            arrived = server.wait_for_events("index", rounds, timeout=60)
            self.assertEqual([a["from"] for a in arrived], [f"race-{n}" for n in range(1, rounds + 1)])
            self.assertTrue(all(a["href"].startswith("app://localhost/index.html?") for a in arrived))
            settle(2)
            # Outcomes that arrived before the page was gone are refusals; none is a success.
            for beacon in server.beacons:
                with self.subTest(beacon=beacon):
                    self.assertEqual(beacon["value"], f"Command {beacon['cmd']} not allowed by ACL")
            self.assertFalse(runs.exists(), runs.read_text() if runs.exists() else "")
            self.assert_host_lives()

    def test_every_call_of_a_burst_settles_once_with_its_own_answer(self):
        server = ReportServer()
        self.addCleanup(server.stop)
        count = 200
        self.host = ShellHost(("main", f"bridge/burst.html?{server.query(count=count)}"))
        self.addCleanup(self.host.stop)
        report = server.wait_for_event("burst", timeout=60)
        expected = {
            "plugin:app|name": (True, "Orvane"),
            "plugin:app|version": (True, "1.0.0"),
            "plugin:window|start_dragging": (False, "Command plugin:window|start_dragging not allowed by ACL"),
            "plugin:tray|new": (False, "plugin tray not found"),
        }
        self.assertEqual([r["i"] for r in report["results"]], list(range(count)))
        for result in report["results"]:
            self.assertNotIn("pending", result, "the call never settled")
            self.assertEqual((result["ok"], result["value"]), expected[result["cmd"]], result)
            self.assertEqual(result["settled"], 1)
        # On the wire: one answer for each call, none twice.
        ids = sorted(answer["id"] for answer in report["answers"])
        self.assertEqual(ids, list(range(1, count + 1)))

    def test_calls_open_when_the_page_leaves_go_nowhere_and_the_next_page_is_served(self):
        server = ReportServer()
        self.addCleanup(server.stop)
        self.host = ShellHost(("main", f"bridge/burst.html?{server.query(count=200, navigate=1)}"))
        self.addCleanup(self.host.stop)
        landed = server.wait_for_event("index", timeout=60)
        self.assertEqual(landed["from"], "burst")
        # Nothing meant for the old page reached the new one; its own call is answered once.
        self.assertEqual(landed["strays"], [])
        self.assertEqual(landed["call"], APP_NAME)
        self.assertEqual([json.loads(a) for a in landed["answers"]], [{"id": 1, **APP_NAME}])
        self.assert_host_lives()

    def test_malformed_messages_are_answered_with_an_error_or_dropped_and_the_host_lives_on(self):
        # The reasons below are the shell's own wording, not a fixed text: each
        # is matched on what it must say.
        deep = 100000
        deep_header = 1900  # deeper than the reader takes, and within the header's 4096 characters
        not_json = r"not valid JSON$"
        too_deep = r"deeper than 128 levels$"
        not_read = r"^the message lacks its key, call id or command$"
        not_object = r"^the message is not an object$"
        dropped = [
            ({"raw": "not json\n{}"}, not_json),
            ({"raw": "[]\n{}"}, not_object),
            ({"raw": "\"text\"\n{}"}, not_object),
            ({"raw": keyed("900001")}, not_read),
            ({"raw": keyed(-1)}, not_read),
            ({"raw": keyed(1.5)}, not_read),
            ({"raw": keyed(900002, cmd=5)}, not_read),
            ({"raw": {"key": "@KEY@", "id": 900003}}, not_read),
            ({"raw": keyed(900004, extra="@DEEP@"), "deep": deep_header}, too_deep),
            # A lone surrogate in the header itself: it cannot be read as JSON.
            ({"raw": '{"key":"@KEY@","id":900005,"cmd":"plugin:app|name","x":"\\ud800"}\n{}'}, not_json),
        ]
        invalid_args = "^invalid args for command `name`: "
        no_header = "^the call has no header of at most 4096 characters before its arguments$"
        answered = [
            ({"raw": keyed(900010, args="{")}, [(900010, invalid_args + ".*" + not_json)]),
            ({"raw": keyed(900011, args="[" * deep + "]" * deep)}, [(900011, invalid_args + ".*" + too_deep)]),
            ({"raw": keyed(900012, bytes="***")}, [(900012, invalid_args + ".*not valid base64$")]),
            # The detail must be text: anything else is not looked at.
            ({"rawObject": keyed(900013)}, []),
            # A header must end with a line break within 4096 characters.
            ({"raw": '{"key":"@KEY@","id":900014,"cmd":"plugin:app|name"}'}, [(900014, no_header)]),
            ({"raw": keyed(900015, extra="x" * 5000)}, [(900015, no_header)]),
            ({"raw": "x" * 5000 + "\n{}"}, []),
        ]
        calls = [
            # A lone surrogate in the arguments, through the bridge's own invoke.
            ({"cmd": "plugin:app|name", "args": {"text": "\ud800"}}, (False, invalid_args + ".*" + not_json)),
            # ... and in the command's name: answered, with U+FFFD in its place.
            ({"cmd": "plugin:app|name\ud800", "timeout": 5000},
             (False, "^" + re.escape("Command plugin:app|name\ufffd not allowed by ACL") + "$")),
            ({"cmd": "plugin:app|name", "bigString": 40 * 1024 * 1024, "timeout": 60000}, (True, "^Orvane$")),
            # A name too long for the header the bridge reads settles its call all the same.
            ({"cmd": "plugin:app|" + "n" * 5000, "timeout": 5000}, (False, no_header)),
            # Too deep for the page's own JSON writer, and deep enough for the native reader's limit.
            ({"cmd": "plugin:app|name", "deepArgs": deep}, (False, "^RangeError: ")),
            ({"cmd": "plugin:app|name", "deepArgs": 5000}, (False, invalid_args + ".*" + too_deep)),
            ({"cmd": "plugin:app|name"}, (True, "^Orvane$")),
        ]
        cases = [case for case, _ in dropped + answered + calls]
        results = self.start({"main": cases}, ("main", "main", False))["main"]
        self.assertEqual(len(results), len(cases))
        for (case, _), result in zip(dropped, results):
            with self.subTest(case=case):
                self.assertEqual(result, {"answers": []})
        for (case, answers), result in zip(answered, results[len(dropped):]):
            with self.subTest(case=case):
                self.assertEqual([(a["id"], a["ok"]) for a in result["answers"]], [(id, False) for id, _ in answers])
                for answer, (_, pattern) in zip(result["answers"], answers):
                    self.assertRegex(answer["value"], pattern)
        for (case, (ok, pattern)), result in zip(calls, results[len(dropped) + len(answered):]):
            with self.subTest(case={k: v for k, v in case.items() if k != "args"}):
                self.assertNotIn("pending", result, "the call never settled")
                self.assertIs(result["ok"], ok)
                self.assertRegex(result["value"], pattern)
        # Each dropped message left its line, with the reason.
        lines = [line[len(UNREADABLE):] for line in self.host.stderr().splitlines() if line.startswith(UNREADABLE)]
        self.assertEqual(len(lines), len(dropped), lines)
        for line, (_, pattern) in zip(lines, dropped):
            self.assertRegex(line, pattern)
        self.assert_host_lives()

    def test_lone_surrogates_in_a_name_are_replaced_where_the_engine_cannot_do_it(self):
        # WebKit before Safari 16.4 (macOS 11 and 12) has no String.prototype.toWellFormed.
        names = [
            ("plugin:app|name\ud800", "plugin:app|name\ufffd"),
            ("plugin:app|\udc00name", "plugin:app|\ufffdname"),
            ("plugin:app|name\ud83d\ude00\ud800", "plugin:app|name\U0001f600\ufffd"),  # a pair stays whole
            ("plugin:app|name\udbff\udbff", "plugin:app|name\ufffd\ufffd"),
            ("plugin:app|name\ude00\ud83d", "plugin:app|name\ufffd\ufffd"),  # low before high: no pair
        ]
        cases = [{"dropWellFormed": True}] + [{"cmd": sent, "timeout": 5000} for sent, _ in names]
        results = self.start({"main": cases}, ("main", "main", False))["main"]
        self.assertEqual(results[0], {"gone": True})
        for (sent, shown), result in zip(names, results[1:]):
            with self.subTest(name=ascii(sent)):
                self.assertEqual(result, {"ok": False, "value": f"Command {shown} not allowed by ACL"})
        self.assert_host_lives()

if __name__ == "__main__":
    unittest.main()
