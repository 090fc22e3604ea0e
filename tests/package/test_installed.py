"""The Debian package installed into a scratch root (install_package.sh): what it holds, what it
declares, and whether the platform's validators accept it."""
import configparser
import os
import struct
import subprocess
import unittest
from pathlib import Path

SCRATCH = Path(os.environ["ORVANE_PACKAGE_SCRATCH"])
ROOT = SCRATCH / "root"
ID = "com.qelt.orvane.desktop"
DESKTOP_ENTRY = ROOT / "usr/share/applications" / f"{ID}.desktop"
METAINFO = ROOT / "usr/share/metainfo" / f"{ID}.metainfo.xml"

# Installed file -> the pixel size of the icon it holds (None: not an icon).
INSTALLED = {
    "usr/bin/orvane-desktop": None,
    f"usr/share/applications/{ID}.desktop": None,
    f"usr/share/metainfo/{ID}.metainfo.xml": None,
    f"usr/share/icons/hicolor/32x32/apps/{ID}.png": 32,
    f"usr/share/icons/hicolor/128x128/apps/{ID}.png": 128,
    f"usr/share/icons/hicolor/128x128@2/apps/{ID}.png": 256,
    "usr/share/doc/orvane-desktop/copyright": None,
    "usr/share/doc/orvane-desktop/changelog.gz": None,
    "usr/share/man/man1/orvane-desktop.1.gz": None,
}


def run(*command):
    return subprocess.run(command, capture_output=True, text=True)


def the_deb():
    (deb,) = (SCRATCH / "out").glob("*.deb")
    return deb


def png_size(path):
    header = path.read_bytes()[:24]
    assert header[:8] == b"\x89PNG\r\n\x1a\n" and header[12:16] == b"IHDR", path
    return struct.unpack(">II", header[16:24])


def desktop_entry():
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(DESKTOP_ENTRY, encoding="utf-8")
    return dict(parser["Desktop Entry"])


class InstalledFilesTest(unittest.TestCase):
    def test_exactly_the_files_of_the_app_are_installed(self):
        found = {str(p.relative_to(ROOT)) for p in ROOT.rglob("*")
                 if not p.is_dir() and not p.is_relative_to(ROOT / "var/lib/dpkg")}
        self.assertEqual(found, set(INSTALLED))

    def test_icons_hold_the_size_of_their_folder(self):
        for path, size in INSTALLED.items():
            if size is not None:
                with self.subTest(path=path):
                    self.assertEqual(png_size(ROOT / path), (size, size))

    def test_the_program_is_executable_by_everyone(self):
        self.assertEqual((ROOT / "usr/bin/orvane-desktop").stat().st_mode & 0o777, 0o755)


class DesktopEntryTest(unittest.TestCase):
    def test_values(self):
        self.assertEqual(desktop_entry(), {
            "Type": "Application",
            "Name": "Orvane",
            "Comment": "Orvane Creator Dashboard Desktop App",
            "Exec": "orvane-desktop",
            "Icon": ID,
            "Terminal": "false",
            "Categories": "Network;",
            "StartupNotify": "true",
            # The class the program gives its window (tests/e2e/test_window.py reads it).
            "StartupWMClass": ID,
        })

    def test_desktop_file_validate_has_nothing_to_say(self):
        result = run("desktop-file-validate", str(DESKTOP_ENTRY))
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))


class MetainfoTest(unittest.TestCase):
    def test_appstream_validates_strictly_offline(self):
        result = run("appstreamcli", "validate", "--no-net", "--strict", "--pedantic", str(METAINFO))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("Validation was successful.", result.stdout)

    def test_names_the_desktop_entry_icon_and_version_of_the_package(self):
        text = METAINFO.read_text(encoding="utf-8")
        for part in (f"<id>{ID}</id>", f'<launchable type="desktop-id">{ID}.desktop</launchable>',
                     f'<icon type="stock">{ID}</icon>', "<binary>orvane-desktop</binary>",
                     '<release version="1.0.0" ',
                     f"<summary>{desktop_entry()['Comment']}</summary>"):
            with self.subTest(part=part):
                self.assertIn(part, text)


class PackageTest(unittest.TestCase):
    def field(self, name):
        return run("dpkg-deb", "--field", str(the_deb()), name).stdout.strip()

    def test_name_version_and_file_name(self):
        arch = run("dpkg", "--print-architecture").stdout.strip()
        self.assertEqual(self.field("Package"), "orvane-desktop")
        self.assertEqual(self.field("Version"), "1.0.0")
        self.assertEqual(the_deb().name, f"orvane-desktop_1.0.0_{arch}.deb")

    def test_depends_on_the_linked_libraries_the_opener_and_the_sandbox(self):
        names = {alternative.split("(")[0].strip()
                 for dependency in self.field("Depends").split(",") for alternative in dependency.split("|")}
        for needed in ("libc6", "libgtk-3-0", "libwebkit2gtk-4.1-0", "xdg-utils", "bubblewrap", "xdg-dbus-proxy"):
            with self.subTest(needed=needed):
                self.assertIn(needed, names)

    def test_lintian_finds_no_error_or_warning(self):
        result = run("lintian", "--fail-on", "error,warning", str(the_deb()))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
