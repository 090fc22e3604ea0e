"""The local stand-in for the provider's hosts, and running the app against it.

The app reaches the stand-in through the system proxy setting and trusts it
through a test certificate authority bound over the system's bundle in a
private mount namespace, so the product runs unmodified and nothing on the
machine changes.
"""
import fcntl
import hashlib
import json
import os
import subprocess
import tempfile
from pathlib import Path

from launcher import App
from waiting import wait_for

HERE = Path(__file__).resolve().parent
STANDIN = HERE / "standin"
SDK = STANDIN / "node_modules" / "firebase"
SYSTEM_BUNDLE = "/etc/ssl/certs/ca-certificates.crt"
DASHBOARD = "https://dashboard.orvane.test/"
HOSTS = ["www.gstatic.com", "firebaseinstallations.googleapis.com",
         "firebaseremoteconfig.googleapis.com", "dashboard.orvane.test"]


def ensure_sdk():
    """Installs the SDK package with `npm ci` unless the installed copy matches the lock file."""
    lock = (STANDIN / "package-lock.json").read_bytes()
    stamp = STANDIN / "node_modules" / ".orvane-lock-sha256"
    digest = hashlib.sha256(lock).hexdigest()
    with open(STANDIN / "package-lock.json", "rb") as guard:
        # Test processes may start together; one installs, the others wait.
        fcntl.flock(guard, fcntl.LOCK_EX)
        if stamp.exists() and stamp.read_text() == digest and (SDK / "firebase-app.js").exists():
            return
        subprocess.run(["npm", "ci", "--no-audit", "--no-fund", "--ignore-scripts"], cwd=STANDIN, check=True,
                       stdout=subprocess.DEVNULL)
        stamp.write_text(digest)


def make_certificates(folder):
    """A test authority and one server certificate for every stand-in host; returns (ca, cert, key)."""
    folder = Path(folder)
    ca_key, ca, key, csr, cert = (folder / n for n in ("ca.key", "ca.pem", "hosts.key", "hosts.csr", "hosts.pem"))
    ext = folder / "hosts.ext"
    ext.write_text("basicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                   "extendedKeyUsage=serverAuth\nsubjectAltName=" + ",".join(f"DNS:{h}" for h in HOSTS) + "\n")
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    def openssl(*args):
        subprocess.run(["openssl", *args], check=True, capture_output=True)
    openssl("req", "-x509", *ec, "-keyout", str(ca_key), "-out", str(ca), "-days", "2",
            "-subj", "/CN=Orvane end-to-end test authority",
            "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    openssl("req", *ec, "-keyout", str(key), "-out", str(csr), "-subj", "/CN=stand-in hosts")
    openssl("x509", "-req", "-in", str(csr), "-CA", str(ca), "-CAkey", str(ca_key), "-CAcreateserial",
            "-out", str(cert), "-days", "2", "-extfile", str(ext))
    return ca, cert, key


class StandIn:
    """One run of the stand-in with one scenario, and its record of requests."""

    def __init__(self, folder, desktop_url=DASHBOARD, remote_config_status=200, refuse=(), remote_config_delay_ms=0):
        folder = Path(folder)
        self.ca, cert, key = make_certificates(folder)
        self.log = folder / "requests.jsonl"
        self.log.write_text("")
        self.stderr = open(folder / "standin.stderr", "w")
        command = ["node", str(STANDIN / "server.js"), "--cert", str(cert), "--key", str(key), "--log", str(self.log),
                   "--desktop-url", desktop_url, "--remote-config-status", str(remote_config_status),
                   "--remote-config-delay", str(remote_config_delay_ms)]
        for host in refuse:
            command += ["--refuse", host]
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=self.stderr, text=True)
        line = self.process.stdout.readline()
        if not line:
            self.stop()
            raise AssertionError("the stand-in did not start: " + (folder / "standin.stderr").read_text())
        self.port = json.loads(line)["port"]

    def entries(self):
        return [json.loads(line) for line in self.log.read_text().splitlines() if line]

    def requests(self, host, method=None, path_prefix=""):
        return [e for e in self.entries() if e["kind"] == "request" and e["host"] == host
                and (method is None or e["method"] == method) and e["path"].startswith(path_prefix)]

    def remote_config_fetches(self):
        return self.requests("firebaseremoteconfig.googleapis.com", "POST")

    def module_loads(self):
        return self.requests("www.gstatic.com", "GET", "/firebasejs/")

    def reports(self, event):
        return [e["report"] for e in self.entries() if e["kind"] == "report" and e["report"].get("event") == event]

    def connects(self, host):
        return [e for e in self.entries() if e["kind"] == "connect" and e["host"] == host]

    def wait_for(self, predicate, timeout=45.0, what="the stand-in's record"):
        def check():
            if self.process.poll() is not None:
                raise AssertionError(f"the stand-in ended with {self.process.returncode}")
            return predicate()
        return wait_for(check, timeout, interval=0.1, what=what)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
        self.stderr.close()


def start_app(binary, standin, extra_env=None):
    """Starts the unmodified app behind the stand-in: its proxy in the environment, its authority in place of
    the system's bundle, inside a mount namespace of the app's own."""
    proxy = f"http://127.0.0.1:{standin.port}"
    env = {"https_proxy": proxy, "http_proxy": proxy, "HTTPS_PROXY": "", "HTTP_PROXY": "",
           "all_proxy": "", "ALL_PROXY": "", "no_proxy": "", "NO_PROXY": ""}
    env.update(extra_env or {})
    bind = 'mount --bind "$1" "$2" && shift 2 && exec "$@"'
    if os.geteuid() == 0:
        return App("unshare", "--mount", "--", "sh", "-c", bind, "sh", str(standin.ca), SYSTEM_BUNDLE, str(binary),
                   env=env)
    # An ordinary user mounts as root of a user namespace of its own, then runs the app as itself again
    # in a nested one, so that the session bus and the display still see the user it connects as.
    back = ["unshare", f"--map-user={os.getuid()}", f"--map-group={os.getgid()}", "--", str(binary)]
    return App("unshare", "--map-root-user", "--mount", "--", "sh", "-c", bind, "sh", str(standin.ca), SYSTEM_BUNDLE,
               *back, env=env)


class Scenario:
    """A stand-in and the app against it, with a scratch folder for both; use as a context manager."""

    def __init__(self, binary, **standin_options):
        self.binary = binary
        self.options = standin_options
        self.folder = tempfile.TemporaryDirectory(prefix="orvane-standin-")
        self.standin = None
        self.app = None

    def __enter__(self):
        try:
            self.standin = StandIn(self.folder.name, **self.options)
            self.opener_log = Path(self.folder.name) / "opened"
            fake_bin = Path(self.folder.name) / "bin"
            fake_bin.mkdir()
            # Whatever the app hands to the system's opener is written down instead of opened.
            opener = fake_bin / "xdg-open"
            opener.write_text(f'#!/bin/sh\nprintf "%s\\n" "$*" >> "{self.opener_log}"\n')
            opener.chmod(0o755)
            self.app = start_app(self.binary, self.standin,
                                 {"PATH": f"{fake_bin}:{os.environ.get('PATH', '/usr/bin:/bin')}"})
            self.window = self.app.wait_for_window(timeout=30)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        if self.app:
            self.app.stop()
        if self.standin:
            self.standin.stop()
        self.folder.cleanup()
        return False

    def opened(self):
        return self.opener_log.read_text().splitlines() if self.opener_log.exists() else []
