"""The scripts the shell adds to every page: what a page's first script finds, on a local page and
on a remote one, and what subframes do not get."""
import unittest

from integration_host import ReportServer, ShellHost

ABSENT_IN_FRAME = {"shell": "undefined", "bridge": "undefined", "print": True, "directHandler": "undefined"}


class PageScriptsTest(unittest.TestCase):
    def first_script(self, remote):
        server = ReportServer()
        self.addCleanup(server.stop)
        page = "scripts/first_script.html"
        host = ShellHost(("main", server.page_url(page) if remote else f"{page}?{server.query()}"))
        self.addCleanup(host.stop)
        return server.wait_for_event("first-script")

    def assert_shell_scripts_ran_first(self, seen):
        # The flag: true, and neither an assignment nor a delete changes it.
        self.assertIs(seen["flag"], True)
        self.assertEqual(seen["flagDescriptor"], {"writable": False, "configurable": False})
        self.assertIs(seen["flagAfterWrites"], True)
        # The bridge object cannot be replaced, and its registry holds the
        # families' page objects in their order of registration.
        self.assertEqual(seen["bridgeType"], "object")
        self.assertIs(seen["bridgeStays"], True)
        self.assertEqual(seen["registryKeys"][:2], ["path", "event"])
        self.assertEqual(seen["functions"],
                         ["invoke", "transformCallback", "runCallback", "unregisterCallback", "convertFileSrc"])
        self.assertEqual(seen["metadata"], {"currentWindow": {"label": "main"},
                                            "currentWebview": {"windowLabel": "main", "label": "main"}})
        self.assertEqual(seen["pattern"], {"pattern": "brownfield"})
        self.assertIs(seen["patternFrozen"], True)
        self.assertEqual(seen["patternAfterWrites"], "brownfield")
        self.assertEqual(seen["path"], {"sep": "/", "delimiter": ":", "frozen": True})
        self.assertEqual(seen["eventUnregister"], "function")
        self.assertEqual(seen["callbackRuns"], [["once", 1], ["kept", 2], ["kept", 2]])
        self.assertTrue(seen["fileSrc"].startswith("asset://localhost/"), seen["fileSrc"])
        # The print replacement asks for the print command, which no page may call.
        self.assertIs(seen["printIsPromise"], True)
        self.assertEqual(seen["print"], {"ok": False, "value": "Command plugin:webview|print not allowed by ACL"})
        # This application does not ask for a frozen object prototype.
        self.assertIs(seen["prototypeFrozen"], False)
        self.assertIs(seen["prototypeTakesAdditions"], True)
        # The page's own world cannot post to the native end directly.
        self.assertEqual(seen["directHandler"], "undefined")

    def test_a_local_page_finds_the_shell_scripts_and_its_subframes_do_not(self):
        seen = self.first_script(remote=False)
        self.assert_shell_scripts_ran_first(seen)
        self.assertEqual(seen["sameFrameSeenFromParent"], {"shell": "undefined", "bridge": "undefined"})
        self.assertEqual(seen["frames"], {"same": {"name": "same", **ABSENT_IN_FRAME},
                                          "cross": {"name": "cross", **ABSENT_IN_FRAME}})

    def test_a_remote_page_finds_the_same_scripts(self):
        seen = self.first_script(remote=True)
        self.assert_shell_scripts_ran_first(seen)
        self.assertEqual(seen["frames"], {"same": {"name": "same", **ABSENT_IN_FRAME}})


if __name__ == "__main__":
    unittest.main()
