"""Drives the web bundle in headless Chromium: scripts/serve-web.py on a free port, Chromium
through chromedriver (Debian's chromium, chromium-driver and python3-selenium), and helpers to
wait, look and press keys. Every wait has a guard; whatever a Session starts (the server,
chromedriver, the browser's processes) it stops by process id when it closes.

Used by web_checks.py (the CI stage `web`) and scripts/web-bench.sh.
"""

import io
import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.remote.remote_connection import RemoteConnection

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from outcome import Failure, Guarded, Verdict  # noqa: E402,F401 (the checks take them from here)

Root = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ServeScript = os.path.join(Root, "scripts", "serve-web.py")
Chromium = "/usr/bin/chromium"
ChromeDriver = "/usr/bin/chromedriver"

# Console lines Chromium writes under headless on a machine without a session bus or GPU, and
# the performance notes of its GL layer (a screenshot reads the canvas back: "GPU stall due to
# ReadPixels"); they say nothing about the page. The browser asks for a favicon by itself.
HarmlessConsole = re.compile(
    r"D-?Bus|dbus|org\.freedesktop|GPU (process|info)|gpu_init|Fontconfig|favicon\.ico"
    r"|Automatic fallback to software WebGL has been deprecated"
    r"|GL Driver Message \([^)]*, Performance,", re.IGNORECASE)


def ConsoleText(message):
    """chromedriver gives a console call as 'URL LINE:COLUMN "TEXT"', TEXT quoted as a JSON
    string (quotes inside it escaped); the browser's own lines ('URL - TEXT') stand as they
    are."""
    match = re.match(r'\S+ \d+:\d+ (".*")$', message, re.DOTALL)
    if match:
        try:
            return json.loads(match.group(1))
        except ValueError:
            pass
    return message


def Descendants(pid):
    """The process ids under pid, from /proc (children's children included)."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def LoadAverage():
    """The machine's load over the last minute."""
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def CpuSeconds(pids):
    """User plus system CPU seconds of these processes, from /proc (gone ones count 0)."""
    ticks = os.sysconf("SC_CLK_TCK")
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        total += int(fields[11]) + int(fields[12])
    return total / ticks


def StopProcess(pid, grace=5):
    """Ends one process by id: SIGTERM, then SIGKILL after `grace` seconds."""
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    deadline = time.monotonic() + grace
    while time.monotonic() < deadline:
        try:
            if os.waitpid(pid, os.WNOHANG)[0] == pid:
                return
        except ChildProcessError:
            # Not ours to reap: gone once /proc no longer lists it (or lists a zombie).
            try:
                with open("/proc/%d/stat" % pid) as f:
                    if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                        return
            except OSError:
                return
        time.sleep(0.05)
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


class Session:
    """One served bundle in one headless Chromium. Use as a context manager."""

    def __init__(self, bundle, isolation=True, guard=60, scale=1):
        self.guard = guard
        self.scale = scale  # the screen's device scale factor (devicePixelRatio)
        self.scratch = tempfile.TemporaryDirectory(prefix="kit-web-")
        self.server = None
        self.driver = None
        self.driverPid = None
        try:
            self.StartServer(bundle, isolation)
            self.StartBrowser()
        except BaseException:
            self.Close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.Close()

    def StartServer(self, bundle, isolation):
        command = [sys.executable, ServeScript, bundle] + ([] if isolation else ["--no-isolation"])
        self.serverLog = open(os.path.join(self.scratch.name, "server.log"), "wb")
        self.server = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=self.serverLog)
        # The first line is the URL; a reader thread keeps a dead server from blocking us.
        line = []
        reader = threading.Thread(target=lambda: line.append(self.server.stdout.readline()),
                                  daemon=True)
        reader.start()
        reader.join(self.guard)
        text = line[0].decode() if line else ""
        if not re.fullmatch(r"http://127\.0\.0\.1:\d+/\n", text):
            raise Failure("serve-web.py printed %r, not its URL" % text)
        self.url = text.strip()

    def StartBrowser(self):
        RemoteConnection.set_timeout(self.guard)  # every chromedriver call is bounded
        options = webdriver.ChromeOptions()
        options.binary_location = Chromium
        flags = [
            "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--user-data-dir=" + os.path.join(self.scratch.name, "profile"),
            "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
            "--window-size=1280,1024", "--force-device-scale-factor=%g" % self.scale,
            # A headless page counts as hidden to some throttles; the frame clock must not be.
            "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
            "--disable-backgrounding-occluded-windows",
        ]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium refuses to start its sandbox as root
        for flag in flags:
            options.add_argument(flag)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.chromeLog = os.path.join(self.scratch.name, "chromium.log")
        service = Service(executable_path=ChromeDriver, log_path=self.chromeLog,
                          service_args=["--enable-chrome-logs"])
        self.driver = webdriver.Chrome(service=service, options=options)
        self.driverPid = service.process.pid
        self.browserPids = Descendants(self.driverPid)
        self.driver.set_page_load_timeout(self.guard)
        self.driver.set_script_timeout(self.guard)

    def Close(self):
        if self.driver is not None:
            pids = [self.driverPid] + Descendants(self.driverPid)
            quitter = threading.Thread(target=self.driver.quit, daemon=True)
            quitter.start()
            quitter.join(15)
            for pid in reversed(pids):  # the browser's processes first, chromedriver last
                StopProcess(pid)
            self.driver = None
        if self.server is not None:
            StopProcess(self.server.pid)
            try:
                self.server.wait(timeout=5)
            except subprocess.TimeoutExpired:
                pass
            self.server.stdout.close()
            self.serverLog.close()
            self.server = None
        self.scratch.cleanup()

    # ---- Looking at the page
    def Open(self, query=""):
        self.driver.get(self.url + ("?" + query if query else ""))

    def Js(self, expression):
        return self.driver.execute_script("return " + expression + ";")

    def Status(self):
        return self.Js("window.kitStatus || null") or {}

    def WaitFor(self, what, function, guard=None):
        return Guarded(what, function, guard or self.guard)

    def WaitForState(self, *states):
        def Reached():
            status = self.Status()
            if status.get("state") in states:
                return status
            if status.get("state") == "failed" and "failed" not in states:
                raise Failure("the page failed: %s" % status.get("message"))
            return None
        return self.WaitFor("window.kitStatus.state in %s" % (states,), Reached)

    def Canvas(self):
        return self.driver.find_element(By.ID, "canvas")

    def CanvasPicture(self):
        """The canvas as the page shows it, as an RGB image."""
        return Image.open(io.BytesIO(self.Canvas().screenshot_as_png)).convert("RGB")

    def PressEscape(self):
        ActionChains(self.driver).send_keys(Keys.ESCAPE).perform()

    def EndWithEscape(self):
        """Escape, and the program ends with status 0: the status the page reported."""
        self.PressEscape()
        status = self.WaitForState("ended")
        if status.get("exitStatus") != 0:
            raise Failure("Escape: exit status %s, want 0" % status.get("exitStatus"))
        return status

    def ConsoleEntries(self):
        """The page's console since the last call: (level, text) pairs, a console call's text
        as the page wrote it."""
        return [(e.get("level", ""), ConsoleText(e.get("message", "")))
                for e in self.driver.get_log("browser")]

    def GpuProcessCpuSeconds(self):
        """CPU seconds of Chromium's GPU process so far: where SwiftShader rasterises."""
        gpu = []
        for pid in Descendants(self.driverPid):
            try:
                with open("/proc/%d/cmdline" % pid, "rb") as f:
                    if b"--type=gpu-process" in f.read():
                        gpu.append(pid)
            except OSError:
                pass
        return CpuSeconds(gpu)

    def BrowserCpuSeconds(self):
        """CPU seconds of Chromium's processes so far (chromedriver's own left out)."""
        return CpuSeconds(Descendants(self.driverPid))


def Main(check, **session_options):
    """A check script's command line: the bundle (or page folder) and every wait's guard; runs
    check(session) in one Session and returns the exit status."""
    import argparse
    parser = argparse.ArgumentParser()
    parser.add_argument("bundle")
    parser.add_argument("--guard", type=float, default=60, help="every wait's hang guard")
    args = parser.parse_args()

    def Checks():
        with Session(args.bundle, guard=args.guard, **session_options) as session:
            check(session)
    return Verdict(Checks)
