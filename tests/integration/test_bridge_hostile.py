"""The page bridge under a hostile page in the real web view: messages longer than the bridge
carries, a burst of them, and a family that throws. The window keeps answering throughout."""
import unittest

from integration_host import ReportServer, ShellHost

# The longest envelope the bridge carries, in UTF-16 code units.
LIMIT = 96 * 1024 * 1024
BURST = 300


def too_long(length):
    return f"the call is {length} characters long, more than the {LIMIT} the page bridge carries"


class BridgeHostileTest(unittest.TestCase):
    def run_page(self, remote):
        server = ReportServer()
        self.addCleanup(server.stop)
        page = "bridge/hostile.html"
        query = {"limit": LIMIT, "burst": BURST}
        url = server.page_url(page, **query) if remote else f"{page}?{server.query(**query)}"
        host = ShellHost(("main", url))
        self.addCleanup(host.stop)
        report = server.wait_for_event("hostile", timeout=90)
        check = server.wait_for_event("check", timeout=90)
        return host, report, check

    def assert_refused_in_the_page(self, host, report, origin):
        self.assertTrue(report["href"].startswith(origin), report["href"])
        # The call through invoke: the page's address, a line break and the message are too long.
        self.assertFalse(report["oversized"]["ok"], report["oversized"])
        self.assertRegex(report["oversized"]["value"],
                         r"^the call is \d+ characters long, more than the 100663296 the page bridge carries$")
        # Every message of the burst settled its call with the same refusal, at once.
        envelope = len(report["href"]) + 1 + report["forgedLength"]
        self.assertEqual(report["burstAnswers"], BURST)
        self.assertEqual(report["distinct"], [{"id": 900100, "ok": False, "value": too_long(envelope)}])
        # None of it reached the native side.
        self.assertNotIn("page bridge:", host.stderr())

    def assert_window_answers(self, host, check):
        self.assertTrue(check["href"].startswith("app://localhost/"), check["href"])
        self.assertEqual(check["check"]["name"], {"ok": True, "value": "Orvane"})
        self.assertEqual(check["check"]["size"], "ok")
        # Generous for a loaded machine; a main thread busy with copies takes many seconds.
        self.assertLess(check["check"]["ms"], 5000)
        self.assertTrue(host.alive(), host.stderr())

    def test_a_local_page_gets_an_error_for_a_message_too_long_and_the_window_answers(self):
        host, report, check = self.run_page(remote=False)
        self.assert_refused_in_the_page(host, report, "app://localhost/")
        self.assert_window_answers(host, check)

    def test_a_remote_burst_of_messages_too_long_leaves_the_window_answering_a_local_page(self):
        host, report, check = self.run_page(remote=True)
        self.assert_refused_in_the_page(host, report, "http://127.0.0.1:")
        self.assert_window_answers(host, check)

    def test_a_remote_burst_of_calls_just_under_the_limit_is_refused_without_copying_them(self):
        # Each call is refused on its header: its payload never leaves the script engine, so the
        # burst costs the main thread little beyond what the web view spends carrying it.
        count, length = 50, 90 * 1024 * 1024
        server = ReportServer()
        self.addCleanup(server.stop)
        host = ShellHost(("main", server.page_url("bridge/near_cap.html", count=count, length=length)))
        self.addCleanup(host.stop)
        report = server.wait_for_event("near-cap", timeout=180)
        self.assertTrue(report["href"].startswith("http://127.0.0.1:"), report["href"])
        self.assertEqual(report["ids"], list(range(800000, 800000 + count)))
        self.assertEqual(report["values"], ['[false,"Command plugin:app|name not allowed by ACL"]'])
        # The page spends long making its own copies for the web view to carry; the main thread is
        # done with the last call soon after it was sent. Generous for a loaded machine: copying and
        # reading every payload took far longer.
        self.assertLess(report["settledMs"] - report["dispatchMs"], 10000, report)
        check = server.wait_for_event("check", timeout=90)
        self.assertTrue(check["href"].startswith("app://localhost/"), check["href"])
        self.assertEqual((check["name"], check["size"]), ({"ok": True, "value": "Orvane"}, "ok"))
        self.assertLess(check["ms"], 5000)
        print(f"near-cap burst: {count} calls of {length} characters settled in {report['settledMs']:.0f} ms "
              f"(dispatched in {report['dispatchMs']:.0f} ms); then a call and a window command in "
              f"{check['ms']:.0f} ms")
        self.assertTrue(host.alive(), host.stderr())
        self.assertNotIn("page bridge:", host.stderr())

    def test_a_family_that_throws_answers_its_call_and_nothing_else_changes(self):
        cases = [
            {"cmd": "plugin:fault|throw"},
            {"cmd": "plugin:fault|no_memory"},
            {"cmd": "plugin:fault|throw", "args": {"again": True}},
            {"cmd": "plugin:app|name"},
            {"cmd": "plugin:window|inner_size"},
        ]
        server = ReportServer(cases={"main": cases})
        self.addCleanup(server.stop)
        host = ShellHost(("main", f"bridge/cases.html?{server.query(set='main')}"))
        self.addCleanup(host.stop)
        results = server.wait_for_event("cases", timeout=90)["results"]
        thrown = {"ok": False, "value": "the command throw failed: a fault of the test host"}
        self.assertEqual(results[:4], [
            thrown,
            {"ok": False, "value": "the command no_memory failed: std::bad_alloc"},
            thrown,
            {"ok": True, "value": "Orvane"},
        ])
        self.assertIs(results[4]["ok"], True, results[4])
        self.assertTrue(host.alive(), host.stderr())
        self.assertNotIn("page bridge:", host.stderr())


if __name__ == "__main__":
    unittest.main()
