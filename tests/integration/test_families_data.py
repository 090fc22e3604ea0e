"""The path, image and resources families in the real shell: a local page in a
real web view calls each command, and the answers are checked against the real
file system of a fresh home directory."""
import os
import queue
import struct
import subprocess
import tempfile
import unittest
import zlib
from pathlib import Path

from launcher import Program
from page_server import RoundServer
from scratch_home import ScratchHome

HOST = os.environ["SHELL_HOST"]
PAGE = "families_data/runner.html"


def png(width, height, pixels, colour_type=6):
    """A PNG file of 8-bit samples; `pixels` holds the rows' samples, top row first."""
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour_type]
    stride = width * channels
    raw = b"".join(b"\0" + bytes(pixels[y * stride:(y + 1) * stride]) for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


class FamiliesTest(unittest.TestCase):
    """One shell_host per test, with a fresh home directory and working directory."""

    def setUp(self):
        home = ScratchHome("families-home-")
        self.home = Path(home.name)
        self.cwd = Path(tempfile.mkdtemp(prefix="families-cwd-"))
        # The user's own download directory, set the way the desktop writes it.
        (self.home / ".config").mkdir()
        (self.home / ".config" / "user-dirs.dirs").write_text('XDG_DOWNLOAD_DIR="$HOME/Fetched"\n')
        self.server = RoundServer()
        self.host = Program([HOST, "--window", f"main={PAGE}?port={self.server.port}"], env={"TMPDIR": None},
                            home=home, cwd=self.cwd)
        self.round = 0
        try:
            self.published = self.server.ready.get(timeout=30)["path"]
        except queue.Empty:
            self.tearDown()
            raise AssertionError("the page never became ready") from None

    def tearDown(self):
        self.host.stop()
        self.server.stop()
        subprocess.run(["rm", "-rf", str(self.cwd)], check=False)

    def call_all(self, calls):
        """Runs the calls in order in the page; answers [(ok, value)]."""
        self.round += 1
        self.server.rounds.put({"round": self.round, "calls": calls})
        try:
            done = self.server.done.get(timeout=30)
        except queue.Empty:
            raise AssertionError(f"no answer from the page; shell_host said: {self.host.stderr()}") from None
        self.assertEqual(done["round"], self.round)
        return [(outcome["ok"], outcome.get("value")) for outcome in done["outcomes"]]

    def call(self, cmd, args=None):
        return self.call_all([{"cmd": cmd, "args": args if args is not None else {}}])[0]

    def value(self, cmd, args=None):
        ok, value = self.call(cmd, args)
        self.assertTrue(ok, f"{cmd} {args} failed: {value!r}")
        return value

    def check_table(self, cases):
        """cases: (command, args or {"raw": bytes}, expected ok, expected value)."""
        calls = []
        for cmd, args, _, _ in cases:
            call = {"cmd": cmd}
            if isinstance(args, dict) and set(args) == {"raw"}:
                call["raw"] = list(args["raw"])
            else:
                call["args"] = args
            calls.append(call)
        outcomes = self.call_all(calls)
        for (cmd, args, ok, expected), got in zip(cases, outcomes):
            with self.subTest(cmd=cmd, args=str(args)[:80]):
                self.assertEqual(got, (ok, expected))

    def test_path_family(self):
        self.assertEqual(self.published, {"sep": "/", "delimiter": ":"})
        identifier = self.value("plugin:app|identifier")
        home = str(self.home)
        data = f"{home}/.local/share/{identifier}"
        self.check_table([
            ("plugin:path|resolve_directory", {"directory": "app_data"}, True, data),
            ("plugin:path|resolve_directory", {"directory": 14}, True, data),
            ("plugin:path|resolve_directory", {"directory": "app_config", "path": "a/../settings.json"}, True,
             f"{home}/.config/{identifier}/settings.json"),
            ("plugin:path|resolve_directory", {"directory": "app_cache"}, True, f"{home}/.cache/{identifier}"),
            ("plugin:path|resolve_directory", {"directory": "app_log"}, True, f"{home}/.local/state/{identifier}"),
            ("plugin:path|resolve_directory", {"directory": "home"}, True, home),
            ("plugin:path|resolve_directory", {"directory": "download"}, True, f"{home}/Fetched"),
            ("plugin:path|resolve_directory", {"directory": "desktop"}, True, f"{home}/Desktop"),
            ("plugin:path|resolve_directory", {"directory": "temp"}, True, "/tmp"),
            ("plugin:path|resolve_directory", {"directory": "resource"}, True,
             str(Path(HOST).resolve().parent)),
            ("plugin:path|resolve_directory", {"directory": "audio"}, False,
             "cannot resolve the `audio` directory: the user's user-dirs.dirs sets no XDG_MUSIC_DIR"),
            ("plugin:path|resolve_directory", {"directory": "home", "path": "/etc"}, False,
             "the path under the `home` directory must be relative: /etc"),
            ("plugin:path|resolve_directory", {"directory": 99}, False,
             "invalid args `directory` for command `resolve_directory`: unknown directory number 99, expected 1 to 23"),
            ("plugin:path|resolve_directory", {"directory": True}, False,
             "invalid args `directory` for command `resolve_directory`: invalid type: boolean `true`, expected a "
             "directory name or number"),
            ("plugin:path|resolve", {"paths": ["a", "../b"]}, True, f"{self.cwd}/b"),
            ("plugin:path|resolve", {"paths": ["/x", "y/"]}, True, "/x/y"),
            ("plugin:path|normalize", {"path": "/a//b/./../c/"}, True, "/a/c/"),
            ("plugin:path|normalize", {"path": ""}, True, "."),
            ("plugin:path|join", {"paths": ["a", "", "/b", ".."]}, True, "a"),
            ("plugin:path|dirname", {"path": "/a/b//"}, True, "/a"),
            ("plugin:path|dirname", {"path": "/"}, True, "/"),
            ("plugin:path|basename", {"path": "/a/b.txt", "ext": ".txt"}, True, "b"),
            ("plugin:path|basename", {"path": "/a/b/"}, True, "b"),
            ("plugin:path|extname", {"path": ".profile"}, True, ""),
            ("plugin:path|extname", {"path": "a/b.tar.gz"}, True, ".gz"),
            ("plugin:path|is_absolute", {"path": "/a"}, True, True),
            ("plugin:path|is_absolute", {"path": "a"}, True, False),
            ("plugin:path|join", {"paths": "a"}, False,
             "invalid args `paths` for command `join`: invalid type: string \"a\", expected a sequence"),
            ("plugin:path|dirname", {}, False,
             "invalid args `path` for command `dirname`: command dirname missing required key path"),
            ("plugin:path|basename", {"raw": b"/a"}, False,
             "invalid args `path` for command `basename`: command basename expected a value for key path but the "
             "IPC call used a bytes payload"),
        ])
        self.assertTrue(data.startswith(f"{home}/.local/share/"))
        self.assertTrue(identifier.startswith("com.qelt.orvane."), identifier)
        # The web view keeps its data in the directory the command names.
        self.assertTrue(Path(data).is_dir(), sorted(str(p) for p in self.home.rglob("*")))

    def test_image_family(self):
        pixels = [255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40, 50, 60]
        file = self.home / "three.png"
        file.write_bytes(png(3, 1, pixels[:12]))
        grey = self.home / "grey.png"
        grey.write_bytes(png(2, 1, [0, 200], colour_type=0))
        text = self.home / "notes.png"
        text.write_text("not a picture")
        missing = self.home / "missing.png"

        made = self.call_all([
            {"cmd": "plugin:image|from_path", "args": {"path": str(file)}},
            {"cmd": "plugin:image|from_path", "args": {"path": str(grey)}},
            {"cmd": "plugin:image|from_bytes", "raw": list(png(1, 1, [1, 2, 3, 4]))},
            {"cmd": "plugin:image|from_bytes", "args": {"bytes": list(png(1, 2, [5, 6, 7, 8, 9, 10, 11, 12]))}},
            {"cmd": "plugin:image|new", "args": {"rgba": pixels[:8], "width": 1, "height": 2}},
        ])
        for ok, rid in made:
            self.assertTrue(ok, rid)
        rids = [rid for _, rid in made]
        self.assertEqual(len(set(rids)), len(rids))
        from_file, from_grey, from_raw, from_array, from_pixels = rids

        self.check_table([
            ("plugin:image|size", {"rid": from_file}, True, {"width": 3, "height": 1}),
            ("plugin:image|rgba", {"rid": from_file}, True, pixels[:12]),
            ("plugin:image|rgba", {"rid": from_grey}, True, [0, 0, 0, 255, 200, 200, 200, 255]),
            ("plugin:image|rgba", {"rid": from_raw}, True, [1, 2, 3, 4]),
            ("plugin:image|size", {"rid": from_array}, True, {"width": 1, "height": 2}),
            ("plugin:image|rgba", {"rid": from_array}, True, [5, 6, 7, 8, 9, 10, 11, 12]),
            ("plugin:image|size", {"rid": from_pixels}, True, {"width": 1, "height": 2}),
            ("plugin:image|rgba", {"rid": from_pixels}, True, pixels[:8]),
            ("plugin:image|new", {"rgba": pixels, "width": 2, "height": 2}, False,
             "rgba holds 18 bytes, but a 2 x 2 image needs 16 (width * height * 4)"),
            ("plugin:image|new", {"rgba": pixels[:4], "width": 0, "height": 1}, False,
             "an image must be at least 1 x 1 pixels"),
            ("plugin:image|new", {"rgba": [], "width": 70000, "height": 70000}, False,
             "an image of 70000 x 70000 pixels is too large: at most 16384 a side and 16777216 pixels in all"),
            ("plugin:image|new", {"rgba": "AAAA", "width": 1, "height": 1}, False,
             "invalid args `rgba` for command `new`: invalid type: string \"AAAA\", expected a sequence of bytes"),
            ("plugin:image|new", {"rgba": [1, 2, 3, 999], "width": 1, "height": 1}, False,
             "invalid args `rgba` for command `new`: invalid value: integer `999`, expected u8"),
            ("plugin:image|new", {"rgba": [1, 2, 3, 4], "width": "1", "height": 1}, False,
             "invalid args `width` for command `new`: invalid type: string \"1\", expected u64"),
            ("plugin:image|from_path", {"path": str(missing)}, False,
             f"cannot read image file {missing}: No such file or directory"),
            ("plugin:image|from_path", {"path": str(self.home)}, False,
             f"cannot read image file {self.home}: not a regular file"),
            ("plugin:image|from_path", {"path": str(text)}, False, f"image file {text}: the data is not a PNG image"),
            ("plugin:image|from_path", {"path": "three.png"}, False, "image path must be absolute: three.png"),
            ("plugin:image|from_bytes", {"raw": b"\xff\xd8\xff\xe0JFIF"}, False,
             "JPEG images are not supported; only PNG is"),
            ("plugin:image|from_bytes", {"raw": png(2, 2, [0] * 16)[:-20]}, False,
             "the PNG image is damaged: the data ends early: the file is truncated"),
            ("plugin:image|size", {"rid": 4096}, False, "resource id 4096 not found"),
            ("plugin:image|rgba", {"rid": "1"}, False,
             "invalid args `rid` for command `rgba`: invalid type: string \"1\", expected u64"),
        ])

    def test_resources_family(self):
        first = self.value("plugin:image|new", {"rgba": [1, 2, 3, 4], "width": 1, "height": 1})
        second = self.value("plugin:image|new", {"rgba": [5, 6, 7, 8], "width": 1, "height": 1})
        self.check_table([
            ("plugin:resources|close", {"rid": first}, True, None),
            ("plugin:image|rgba", {"rid": first}, False, f"resource id {first} not found"),
            ("plugin:image|size", {"rid": first}, False, f"resource id {first} not found"),
            ("plugin:resources|close", {"rid": first}, False, f"resource id {first} not found"),
            ("plugin:image|rgba", {"rid": second}, True, [5, 6, 7, 8]),
            ("plugin:resources|close", {"rid": 123456}, False, "resource id 123456 not found"),
            ("plugin:resources|close", {"rid": -1}, False,
             "invalid args `rid` for command `close`: invalid value: integer `-1`, expected u64"),
            ("plugin:resources|close", {}, False,
             "invalid args `rid` for command `close`: command close missing required key rid"),
        ])
        third = self.value("plugin:image|new", {"rgba": [0, 0, 0, 0], "width": 1, "height": 1})
        self.assertNotIn(third, (first, second), "a closed number was handed out again")

    def test_a_new_page_starts_without_the_old_pages_resources(self):
        kept = self.value("plugin:image|new", {"rgba": [1, 2, 3, 4], "width": 1, "height": 1})
        also = self.value("plugin:image|new", {"rgba": [5, 6, 7, 8], "width": 1, "height": 1})
        self.server.rounds.put({"reload": True})
        try:
            self.server.ready.get(timeout=30)
        except queue.Empty:
            raise AssertionError("the reloaded page never became ready") from None
        self.check_table([
            ("plugin:image|rgba", {"rid": kept}, False, f"resource id {kept} not found"),
            ("plugin:image|size", {"rid": also}, False, f"resource id {also} not found"),
            ("plugin:resources|close", {"rid": kept}, False, f"resource id {kept} not found"),
        ])
        fresh = self.value("plugin:image|new", {"rgba": [9, 9, 9, 9], "width": 1, "height": 1})
        self.assertNotIn(fresh, (kept, also), "the new page was handed an old page's number")
        self.assertEqual(self.value("plugin:image|rgba", {"rid": fresh}), [9, 9, 9, 9])


class ChannelOwnershipTest(unittest.TestCase):
    """Channel data from the real shell: two windows' pages, one channel-making
    family (the host's probe), and fetches from the page that made the channel,
    from the other window's page and from the next page of the same web view."""

    def setUp(self):
        self.servers = {"main": RoundServer(), "second": RoundServer()}
        self.rounds = 0
        args = [HOST, "--channel-probe"]
        for label, server in self.servers.items():
            args += ["--window", f"{label}={PAGE}?port={server.port}"]
        self.host = Program(args, home_prefix="channel-home-")
        for label in self.servers:
            self.wait_ready(label)

    def tearDown(self):
        self.host.stop()
        for server in self.servers.values():
            server.stop()

    def wait_ready(self, label):
        try:
            self.servers[label].ready.get(timeout=30)
        except queue.Empty:
            raise AssertionError(f"the page of {label} never became ready: {self.host.stderr()}") from None

    def call(self, label, cmd, args):
        self.rounds += 1
        server = self.servers[label]
        server.rounds.put({"round": self.rounds, "calls": [{"cmd": cmd, "args": args}]})
        try:
            done = server.done.get(timeout=30)
        except queue.Empty:
            raise AssertionError(f"no answer from {label}; shell_host said: {self.host.stderr()}") from None
        self.assertEqual(done["round"], self.rounds)
        outcome = done["outcomes"][0]
        return outcome["ok"], outcome.get("value")

    def test_channel_data_reaches_only_the_page_that_made_the_channel(self):
        fetch = "plugin:__BRIDGE_CHANNEL__|fetch"
        ok, first = self.call("main", "plugin:channel_probe|open", {})
        self.assertTrue(ok, first)
        ok, second = self.call("main", "plugin:channel_probe|open", {})
        self.assertTrue(ok, second)
        self.assertNotEqual(first, second)

        # Another web view cannot take it, and learns no more than from an unknown id.
        self.assertEqual(self.call("second", fetch, {"channel": first}), (False, f"channel {first} not found"))
        self.assertEqual(self.call("main", fetch, {"channel": first}),
                         (True, {"messages": ["main"], "closed": False}))

        # The web view's next page does not get what its previous page left behind.
        self.servers["main"].rounds.put({"reload": True})
        self.wait_ready("main")
        self.assertEqual(self.call("main", fetch, {"channel": second}), (False, f"channel {second} not found"))
        ok, mine = self.call("second", "plugin:channel_probe|open", {})
        self.assertTrue(ok, mine)
        self.assertEqual(self.call("second", fetch, {"channel": mine}),
                         (True, {"messages": ["second"], "closed": False}))


if __name__ == "__main__":
    unittest.main()
