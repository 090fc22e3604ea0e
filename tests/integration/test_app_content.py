"""The app scheme as a page in the real web view sees it: the first page, and the responses to its
own fetches on the app origin."""
import unittest

from integration_host import PAGES, ReportServer, ShellHost

ORIGIN = "app://localhost"
INDEX = (PAGES / "index.html").read_text()


class AppContentTest(unittest.TestCase):
    def serve(self, **options):
        server = ReportServer(**options)
        self.addCleanup(server.stop)
        return server

    def host(self, *windows):
        host = ShellHost(*windows)
        self.addCleanup(host.stop)
        return host

    def test_the_first_page_is_the_app_origin_served_from_the_table(self):
        # No --window: the host's one window `main` shows its content address "index.html".
        server = self.serve(rendezvous=True)
        self.host()
        seen = server.wait_for_event("index")
        self.assertIn(seen["href"], (ORIGIN, ORIGIN + "/"))
        self.assertEqual(seen["contentType"], "text/html")
        self.assertIn(seen["status"], (200, None))  # null where the engine does not tell
        self.assertEqual(seen["served"], {"status": 200, "type": "text/html"})
        self.assertTrue(seen["shell"])

    def test_fetches_on_the_app_origin_see_the_table_status_and_headers(self):
        own = (PAGES / "content" / "fetches.html").read_text()
        script = (PAGES / "probe.js").read_text()
        # (address, method, expected content type, expected body)
        cases = [
            (ORIGIN, "GET", "text/html", INDEX),
            (ORIGIN + "/", "GET", "text/html", INDEX),
            (ORIGIN + "/index.html", "GET", "text/html", INDEX),
            (ORIGIN + "/index.html?x=1#top", "GET", "text/html", INDEX),
            (ORIGIN + "/index", "GET", "text/html", INDEX),             # the ".html" fallback
            (ORIGIN + "/docs/", "GET", "text/html", INDEX),             # the final fallback
            (ORIGIN + "/%69ndex.html", "GET", "text/html", INDEX),      # percent-decoded
            (ORIGIN + "/dashboard/settings", "GET", "text/html", INDEX),
            (ORIGIN + "/logo.svg", "GET", "image/svg+xml", INDEX),       # the extension decides
            (ORIGIN + "/content/fetches.html", "GET", "text/html", own),
            (ORIGIN + "/probe.js", "GET", "text/javascript", script),   # no HTML to sniff
            (ORIGIN + "/index.html", "POST", "text/html", INDEX),
            (ORIGIN + "/index.html?x=1#top", "POST", "text/html", INDEX),
            ("/content/fetches.html?q=%2F#frag", "GET", "text/html", own),
        ]
        server = self.serve(cases=[{"url": url, "method": method, "body": "a=1" if method == "POST" else None}
                                   for url, method, _, _ in cases])
        self.host(("main", f"content/fetches.html?port={server.port}"))
        results = server.wait_for_event("fetches")["results"]
        self.assertEqual(len(results), len(cases))
        for (url, method, content_type, body), result in zip(cases, results):
            with self.subTest(url=url, method=method):
                self.assertNotIn("error", result)
                self.assertEqual(result["status"], 200)
                self.assertEqual(result["body"], body)
                self.assertEqual(result["bodyLength"], len(body.encode()))
                headers = dict(result["headers"])
                self.assertEqual(len(headers), len(result["headers"]), "a header came twice")
                self.assertEqual(headers, {
                    "access-control-allow-origin": ORIGIN,
                    "content-type": content_type,
                    "content-length": str(len(body.encode())),
                })

    def test_another_host_on_the_app_scheme_gets_the_index_page_and_the_window_origin(self):
        # A cross-origin fetch: it succeeds only because the response names the page's origin.
        server = self.serve(cases=[{"url": "app://elsewhere/x", "method": "GET"}])
        self.host(("main", f"content/fetches.html?port={server.port}"))
        [result] = server.wait_for_event("fetches")["results"]
        self.assertNotIn("error", result)
        self.assertEqual(result["status"], 200)
        self.assertEqual(result["body"], INDEX)
        self.assertEqual(dict(result["headers"])["content-type"], "text/html")
        self.assertNotIn("content-security-policy", dict(result["headers"]))


if __name__ == "__main__":
    unittest.main()
