"""The loader page as built: its document, its style sheet, what its script does in each case, and the
configure-time check of the provider settings. No window: the script runs under Node with fake provider
modules, so every exact text and every call can be read back."""
import json
import subprocess
import tempfile
import unittest
from pathlib import Path

from loader_page import PLACEHOLDERS, built_page, configure_page, module_script, parse_document, parse_style_sheet

HERE = Path(__file__).resolve().parent
LOADING = "Loading Orvane..."
FAILED = "Failed to load configuration. Check your internet connection."
NO_ADDRESS = "No desktop_url configured in Remote Config."
CDN = "https://www.gstatic.com/firebasejs/11.8.1/"
OPERATOR = {
    "ORVANE_FIREBASE_API_KEY": "AIzaSyD-operator_key_0123456789abcdefgh",
    "ORVANE_FIREBASE_PROJECT_ID": "orvane-a1b2c",
    "ORVANE_FIREBASE_APP_ID": "1:123456789012:android:0123456789abcdef012345",
}


class PageDocumentTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.text, cls.settings = built_page()

    def test_document_structure_in_order(self):
        doctype, root = parse_document(self.text)
        self.assertEqual(doctype, "DOCTYPE html")
        self.assertTrue(self.text.startswith("<!DOCTYPE html>"))
        [html] = root.elements()
        self.assertEqual((html.tag, html.attrs), ("html", {}))
        head, body = html.elements()
        self.assertEqual([(e.tag, e.attrs) for e in head.elements()],
                         [("meta", {"charset": "utf-8"}), ("title", {}), ("style", {})])
        self.assertEqual(head.elements()[1].text, "Orvane")
        self.assertEqual([(e.tag, e.attrs) for e in body.elements()],
                         [("div", {"class": "loader"}), ("script", {"type": "module"})])
        spinner, text, error = body.elements()[0].elements()
        self.assertEqual((spinner.tag, spinner.attrs, spinner.text, spinner.children),
                         ("div", {"class": "spinner"}, "", []))
        self.assertEqual((text.tag, text.attrs, text.text), ("p", {"class": "text"}, LOADING))
        self.assertEqual((error.tag, error.attrs, error.text), ("p", {"class": "error", "id": "err"}, FAILED))

    def test_the_one_style_sheet_has_exactly_its_rules(self):
        _, root = parse_document(self.text)
        style = root.elements()[0].elements()[0].elements()[2].text
        self.assertEqual(parse_style_sheet(style), [
            ("body", {"margin": "0", "background": "#06070d", "display": "flex", "align-items": "center",
                      "justify-content": "center", "height": "100vh", "font-family": "system-ui"}),
            (".loader", {"text-align": "center"}),
            (".spinner", {"width": "40px", "height": "40px", "border": "3px solid rgba(167,139,250,0.2)",
                          "border-top-color": "#a78bfa", "border-radius": "50%",
                          "animation": "spin 0.8s linear infinite", "margin": "0 auto 16px"}),
            ("@keyframes spin", [("to", {"transform": "rotate(360deg)"})]),
            (".text", {"color": "#94a3b8", "font-size": "13px"}),
            (".error", {"color": "#f87171", "font-size": "12px", "margin-top": "12px", "display": "none"}),
        ])

    def test_imports_are_the_two_static_provider_modules(self):
        script = module_script(self.text)
        imports = [line.strip() for line in script.splitlines() if line.strip().startswith("import")]
        self.assertEqual(imports, [
            f'import {{ initializeApp }} from "{CDN}firebase-app.js";',
            f'import {{ getRemoteConfig, fetchAndActivate, getValue }} from "{CDN}firebase-remote-config.js";',
        ])
        self.assertNotIn("import(", script)
        # Nothing of the page comes from the app scheme itself.
        self.assertNotRegex(self.text, r'\b(src|href)=')


class PageScriptTest(unittest.TestCase):
    """The module script, unchanged, under Node: each case gives the provider's answer."""

    @classmethod
    def setUpClass(cls):
        text, cls.settings = built_page()
        cls.folder = tempfile.TemporaryDirectory(prefix="orvane-page-script-")
        cls.script = Path(cls.folder.name) / "loader.mjs"
        cls.script.write_text(module_script(text))

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def run_page(self, **case):
        case.setdefault("errText", FAILED)
        done = subprocess.run(["node", str(HERE / "page_check" / "run_page.mjs"), str(self.script), json.dumps(case)],
                              capture_output=True, text=True, timeout=30)
        self.assertEqual(done.returncode, 0, done.stderr)
        result = json.loads(done.stdout)
        self.assertIsNone(result["escaped"], "the script let an error escape")
        return result

    def test_provider_calls_in_order_with_the_three_settings(self):
        result = self.run_page(value="https://dashboard.example/")
        self.assertEqual(result["calls"], [
            ["initializeApp", {"apiKey": self.settings["ORVANE_FIREBASE_API_KEY"],
                               "projectId": self.settings["ORVANE_FIREBASE_PROJECT_ID"],
                               "appId": self.settings["ORVANE_FIREBASE_APP_ID"]}],
            ["getRemoteConfig", True],
            # The interval is set before the fetch starts; the provider's other defaults stay.
            ["fetchAndActivate", True, {"minimumFetchIntervalMillis": 300000, "fetchTimeoutMillis": 60000}],
            ["getValue", True, "desktop_url"],
            ["asString"],
        ])
        self.assertEqual(list(result["calls"][0][1]), ["apiKey", "projectId", "appId"])

    def test_absolute_web_addresses_replace_the_page(self):
        for value, expected in [
            ("https://dashboard.example/app?x=1#top", "https://dashboard.example/app?x=1#top"),
            ("http://dashboard.example:8080/", "http://dashboard.example:8080/"),
            ("HTTPS://Dashboard.Example/", "HTTPS://Dashboard.Example/"),
        ]:
            with self.subTest(value=value):
                result = self.run_page(value=value)
                self.assertEqual(result["location"], expected)
                self.assertEqual(result["consoleErrors"], [])
                self.assertEqual(result["err"], {"text": FAILED, "display": ""})
                self.assertEqual(result["spinner"], {"display": ""})

    def test_an_empty_value_shows_the_no_address_line_without_a_console_line(self):
        result = self.run_page(value="")
        self.assertEqual(result["location"], "app://localhost")
        self.assertEqual(result["err"], {"text": NO_ADDRESS, "display": "block"})
        self.assertEqual(result["spinner"], {"display": "none"})
        self.assertEqual(result["consoleErrors"], [])

    def test_a_failed_fetch_shows_the_loaded_error_line_and_logs_the_error(self):
        result = self.run_page(fetchFails=True)
        self.assertEqual(result["calls"][-1][0], "fetchAndActivate")
        self.assertEqual(result["location"], "app://localhost")
        self.assertEqual(result["err"], {"text": FAILED, "display": "block"})
        self.assertEqual(result["spinner"], {"display": "none"})
        self.assertEqual(result["consoleErrors"], [["Remote Config error:", {"theFetchError": True}]])

    def test_values_that_are_not_absolute_web_addresses_are_a_failure(self):
        # Relative values would reload this page forever; the others would run in this page's place.
        for value in ["dashboard", "/dashboard", "//dashboard.example/", "javascript:alert(1)",
                      " javascript:alert(1)", "data:text/html,<h1>hi</h1>", "file:///etc/passwd",
                      "app://localhost/index.html", "ftp://dashboard.example/", "https://"]:
            with self.subTest(value=value):
                result = self.run_page(value=value)
                self.assertEqual(result["location"], "app://localhost")
                self.assertEqual(result["err"], {"text": FAILED, "display": "block"})
                self.assertEqual(result["spinner"], {"display": "none"})
                [[label, error]] = result["consoleErrors"]
                self.assertEqual(label, "Remote Config error:")
                self.assertEqual(error["error"], "Error")
                self.assertIn(json.dumps(value), error["message"])


class ProviderSettingsConfigureTest(unittest.TestCase):
    def configure(self, **settings):
        folder = tempfile.TemporaryDirectory(prefix="orvane-page-cfg-")
        self.addCleanup(folder.cleanup)
        done = configure_page(folder.name, settings)
        return done, Path(folder.name) / "build"

    def test_operator_settings_go_into_the_page_without_a_warning(self):
        done, build = self.configure(**OPERATOR)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertNotIn("placeholder", done.stderr)
        page_dir = Path((build / "page_dir.txt").read_text())
        # The folder is embedded whole, so it holds the page and nothing else.
        self.assertEqual(sorted(p.name for p in page_dir.iterdir()), ["index.html"])
        script = module_script((page_dir / "index.html").read_text())
        self.assertIn("const firebaseConfig = {\n"
                      f'      apiKey: "{OPERATOR["ORVANE_FIREBASE_API_KEY"]}",\n'
                      f'      projectId: "{OPERATOR["ORVANE_FIREBASE_PROJECT_ID"]}",\n'
                      f'      appId: "{OPERATOR["ORVANE_FIREBASE_APP_ID"]}"\n'
                      "    };", script)
        self.assertNotIn("@", script)

    def test_the_placeholders_configure_with_a_warning(self):
        done, build = self.configure()
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("CMake Warning", done.stderr)
        self.assertIn("placeholder provider settings: this build", done.stderr)
        self.assertIn("cannot reach a real", done.stderr)
        for value in PLACEHOLDERS.values():
            self.assertIn(f'"{value}"', (build / "dist" / "page" / "index.html").read_text())

    def test_a_value_of_the_wrong_form_stops_the_configure_step(self):
        key, project, app = "ORVANE_FIREBASE_API_KEY", "ORVANE_FIREBASE_PROJECT_ID", "ORVANE_FIREBASE_APP_ID"
        forms = {key: "39 characters drawn from letters, digits, '-' and '_'",
                 project: "'orvane-' followed by 5 lower-case letters or digits",
                 app: "'1:', 12 digits, ':android:' and 22 lower-case hexadecimal digits"}
        good = OPERATOR[key]
        for name, value in [
            (key, good[:-1]), (key, good + "x"), (key, good[:-1] + "."), (key, good[:-1] + '"'), (key, ""),
            (project, "orvane-a1b2"), (project, "orvane-a1b2c3"), (project, "orvane-A1b2c"), (project, "orvane_a1b2c"),
            (project, "other1-a1b2c"),
            (app, "1:12345678901:android:0123456789abcdef0123456"),  # 11 digits, 23 hex: right length, wrong form
            (app, "1:123456789012:android:0123456789ABCDEF012345"),
            (app, "1:123456789012:ios:0123456789abcdef012345678"),
            (app, "2:123456789012:android:0123456789abcdef012345"),
            (app, "1:123456789012:android:0123456789abcdef01234g"),
        ]:
            with self.subTest(name=name, value=value):
                done, _ = self.configure(**{**OPERATOR, name: value})
                self.assertNotEqual(done.returncode, 0)
                message = " ".join(done.stderr.split())
                self.assertIn(f'{name} is "{value}", which is not of the form {forms[name]}', message)


if __name__ == "__main__":
    unittest.main()
