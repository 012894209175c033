"""Headless Chromium driven through its DevTools protocol over a pipe (no WebSocket,
no browser download: the system's chromium), and the page's static files served from
a local HTTP server; what the browser test and the page benchmark share."""

import base64
import functools
import http.server
import json
import os
import queue
import shutil
import socketserver
import struct
import subprocess
import tempfile
import threading
import time
import zlib


def find_chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


class PageServer:
    """Python's standard HTTP server on 127.0.0.1 (a free port) over a directory."""

    def __init__(self, directory):
        handler = functools.partial(_QuietHandler, directory=directory)
        self.httpd = socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler)
        self.httpd.daemon_threads = True
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class DevToolsError(Exception):
    pass


class Browser:
    """One headless Chromium with a fresh profile (or the one given), attached to its
    first page. Commands wait for their answer; events are kept for wait_event."""

    def __init__(self, profile=None, width=1280, height=800, args=None):
        chromium = find_chromium()
        if not chromium:
            raise DevToolsError("chromium is not installed")
        self.own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="zv-chromium-")
        to_browser = os.pipe()
        from_browser = os.pipe()
        extra = list(args or [])
        args = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-extensions", "--mute-audio", "--remote-debugging-pipe",
                "--user-data-dir=" + self.profile, "--window-size=%d,%d" % (width, height)] + extra + [
                "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium refuses to run as root with it
        # The protocol runs over the child's descriptors 3 (commands) and 4 (answers);
        # Python's own descriptors are not inherited (they are close-on-exec).
        read_end, write_end = to_browser[0], from_browser[1]

        def descriptors():
            a, b = os.dup(read_end), os.dup(write_end)
            os.dup2(a, 3)
            os.dup2(b, 4)

        # What Chromium says goes to a file, for the message when it fails.
        self.log = tempfile.NamedTemporaryFile(prefix="zv-chromium-", suffix=".log", delete=False)
        self.proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log,
                                     preexec_fn=descriptors, close_fds=False)
        os.close(read_end)
        os.close(write_end)
        self.out = to_browser[1]
        self.inp = from_browser[0]
        self.next_id = 0
        self.answers = {}
        self.events = queue.Queue()
        self.lock = threading.Condition()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        try:
            targets = self.command("Target.getTargets", session=False)["targetInfos"]
            self.target = next(t for t in targets if t["type"] == "page")["targetId"]
            self.session = self._attach(self.target)
        except Exception:
            self.close()
            raise

    def _attach(self, target):
        session = self.command("Target.attachToTarget", {"targetId": target, "flatten": True},
                               session=False)["sessionId"]
        for domain in ("Page", "Runtime"):
            self.command(domain + ".enable", session=session)
        self.command("Emulation.setFocusEmulationEnabled", {"enabled": True}, session=session)
        return session

    def open_tab(self, url):
        """A second tab on the url: its target (to close it) and its session (to use it)."""
        target = self.command("Target.createTarget", {"url": url}, session=False)["targetId"]
        return target, self._attach(target)

    def close_tab(self, target):
        self.command("Target.closeTarget", {"targetId": target}, session=False)

    def _read(self):
        buffer = b""
        while True:
            try:
                chunk = os.read(self.inp, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                with self.lock:
                    self.answers[None] = "closed"
                    self.lock.notify_all()
                return
            buffer += chunk
            while b"\0" in buffer:
                message, buffer = buffer.split(b"\0", 1)
                m = json.loads(message)
                if "id" in m:
                    with self.lock:
                        self.answers[m["id"]] = m
                        self.lock.notify_all()
                else:
                    self.events.put(m)

    def command(self, method, params=None, session=True, timeout=30):
        """Sends a command to the first tab (session True), the browser (False) or the tab
        of the session given, and returns its answer."""
        with self.lock:
            self.next_id += 1
            mid = self.next_id
        message = {"id": mid, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = self.session if session is True else session
        data = json.dumps(message).encode() + b"\0"
        while data:
            data = data[os.write(self.out, data):]
        deadline = time.monotonic() + timeout
        with self.lock:
            while mid not in self.answers:
                if None in self.answers:
                    raise DevToolsError("the browser closed during %s%s" % (method, self._log_tail()))
                left = deadline - time.monotonic()
                if left <= 0:
                    raise DevToolsError("no answer to %s%s" % (method, self._log_tail()))
                self.lock.wait(left)
            answer = self.answers.pop(mid)
        if "error" in answer:
            raise DevToolsError("%s: %s" % (method, answer["error"].get("message")))
        return answer.get("result", {})

    def wait_event(self, method, timeout=30, match=lambda params: True):
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise DevToolsError("no " + method)
            try:
                event = self.events.get(timeout=left)
            except queue.Empty:
                continue
            if event.get("method") == method and match(event.get("params", {})):
                return event.get("params", {})

    def drain_events(self):
        while not self.events.empty():
            self.events.get_nowait()

    def evaluate(self, expression, timeout=30, session=True):
        result = self.command("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                   "awaitPromise": True}, session=session, timeout=timeout)
        if "exceptionDetails" in result:
            raise DevToolsError("%s: %s" % (expression, result["exceptionDetails"].get("text")))
        return result["result"].get("value")

    def navigate(self, url, reload=False):
        self.drain_events()
        if reload:
            self.command("Page.reload", {"ignoreCache": False})
        else:
            self.command("Page.navigate", {"url": url})
        self.wait_event("Page.loadEventFired")

    def wait_for(self, expression, timeout=30, what=None, session=True):
        """Polls until the expression is true; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression, session=session)
            if value:
                return value
            if time.monotonic() > deadline:
                raise DevToolsError("timed out waiting for " + (what or expression))
            time.sleep(0.02)

    def key(self, name):
        """Presses and releases one key by its DOM key value ("Enter", "ArrowUp", "ж")."""
        code, vk = _KEY_CODES.get(name, ("", 0))
        down = {"type": "keyDown" if len(name) == 1 or name == "Enter" else "rawKeyDown", "key": name,
                "code": code, "windowsVirtualKeyCode": vk}
        if len(name) == 1:
            down["text"] = name
        elif name == "Enter":
            down["text"] = "\r"
        self.command("Input.dispatchKeyEvent", down)
        self.command("Input.dispatchKeyEvent", {"type": "keyUp", "key": name, "code": code,
                                                "windowsVirtualKeyCode": vk})

    def screenshot_png(self):
        return base64.b64decode(self.command("Page.captureScreenshot", {"format": "png"})["data"])

    def screenshot(self):
        """The page as a PNG, decoded: (width, height, rows of (r, g, b) tuples)."""
        return decode_png(self.screenshot_png())

    def _log_tail(self):
        try:
            with open(self.log.name, errors="replace") as f:
                lines = f.read().splitlines()[-10:]
        except OSError:
            return ""
        return "; chromium said:\n  " + "\n  ".join(lines) if lines else ""

    def close(self):
        if self.proc.poll() is None:
            try:
                self.command("Browser.close", session=False, timeout=5)
            except DevToolsError:
                pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        for fd in (self.out, self.inp):
            try:
                os.close(fd)
            except OSError:
                pass
        self.log.close()
        os.unlink(self.log.name)
        if self.own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)


_KEY_CODES = {
    "Enter": ("Enter", 13), "Escape": ("Escape", 27), "Backspace": ("Backspace", 8), "Tab": ("Tab", 9),
    "Delete": ("Delete", 46), "ArrowUp": ("ArrowUp", 38), "ArrowDown": ("ArrowDown", 40),
    "ArrowLeft": ("ArrowLeft", 37), "ArrowRight": ("ArrowRight", 39), "Home": ("Home", 36),
    "End": ("End", 35), "PageUp": ("PageUp", 33), "PageDown": ("PageDown", 34), "F1": ("F1", 112),
    "F2": ("F2", 113), "F4": ("F4", 115), " ": ("Space", 32),
}


def decode_png(png):
    """Width, height and RGB rows of an 8-bit, non-interlaced RGB or RGBA PNG."""
    if png[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, idat, header = 8, b"", None
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        body = png[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("unsupported PNG")
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        previous = line
    return width, height, rows
