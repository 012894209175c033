"""The page offline, in headless Chromium against the replay runner: after one visit
its service worker keeps the build, so that

- with the network off (DevTools' offline emulation) and the server stopped, a reload
  starts the page, which plays a new course and saves it, every screen as the replay
  runner's for the same keys;
- a changed build on the server (page.js changed, under its new hashed name) is taken
  whole at the next visit online: every file the page loads is the new build's, the
  worker then keeps only the new build, and offline the page starts as the new build
  and restores the course saved before.

    offline_test.py --page SITE --replay ZLATOVRAT-REPLAY --data DATA-DIR
"""

import functools
import hashlib
import http.server
import os
import re
import shutil
import socketserver
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402
from browser_test import STATE, Failure, Session, open_page, page_test  # noqa: E402
from keeps_test import new_course, restore  # noqa: E402

# True once the page is controlled by an active worker that keeps its files.
WORKER_KEEPS = ("navigator.serviceWorker.ready.then(r => !!r.active && r.active.state === 'activated' "
                "&& !!navigator.serviceWorker.controller)")
# The worker's caches: {name: [the file names each holds]}.
CACHES = ("caches.keys().then(names => Promise.all(names.map(n => caches.open(n).then(c => c.keys())"
          ".then(rs => [n, rs.map(r => new URL(r.url).pathname.slice(1))])))).then(Object.fromEntries)")
# Every file the page loaded, the document first.
LOADED = ("[location.pathname.slice(1) || 'index.html', ...performance.getEntriesByType('resource')"
          ".map(e => new URL(e.name).pathname.slice(1))]")


class _Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class _Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True


class Server:
    """A static server that can be stopped and started again on its port, on another
    folder: the page's origin stays the same, as for a host that is updated."""

    def __init__(self):
        self.httpd = None
        self.port = 0

    def start(self, directory):
        handler = functools.partial(_Handler, directory=directory)
        self.httpd = _Server(("127.0.0.1", self.port), handler)
        self.port = self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        return "http://127.0.0.1:%d/" % self.port

    def stop(self):
        if self.httpd:
            self.httpd.shutdown()
            self.httpd.server_close()
            self.httpd = None


def second_build(site, directory):
    """The served folder with page.js changed (it marks the page as the second build)
    under its new hashed name, in index.html and in the worker's list, and a new
    version of the worker. Returns page.js's old and new names."""
    shutil.copytree(site, directory)
    old = next(f for f in os.listdir(directory) if re.fullmatch(r"page\.[0-9a-f]{12}\.js", f))
    with open(os.path.join(directory, old), "rb") as f:
        script = f.read() + b"\nwindow.zvSecondBuild = true;\n"
    new = "page.%s.js" % hashlib.sha256(script).hexdigest()[:12]
    os.remove(os.path.join(directory, old))
    with open(os.path.join(directory, new), "wb") as f:
        f.write(script)
    for name in ("index.html", "sw.js"):
        path = os.path.join(directory, name)
        with open(path, encoding="utf-8") as f:
            text = f.read().replace(old, new)
        if name == "sw.js":
            text, n = re.subn(r"const VERSION = '([0-9a-f]+)';", "const VERSION = 'second';", text)
            if n != 1:
                raise Failure("sw.js has no version")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        # Later than the first build's by whole seconds: the test server answers a
        # request that names the first one's date "not modified" (Last-Modified has
        # whole seconds), as no host that is updated seconds after a build would.
        later = os.stat(os.path.join(site, name)).st_mtime + 5
        os.utime(path, (later, later))
    return old, new


def offline(browser, server):
    browser.command("Network.enable")
    browser.command("Network.emulateNetworkConditions", {"offline": True, "latency": 0, "downloadThroughput": -1,
                                                         "uploadThroughput": -1})
    server.stop()


def online(browser, server, directory):
    url = server.start(directory)
    browser.command("Network.emulateNetworkConditions", {"offline": False, "latency": 0, "downloadThroughput": -1,
                                                         "uploadThroughput": -1})
    return url


def check_loaded(browser, files, what):
    """Every file the page loaded, once its program runs, is one of files (a build's)."""
    browser.wait_for("window.zlatovrat && %s.waiting !== 'loading'" % STATE, what=what + ": the program")
    loaded = browser.evaluate(LOADED)
    foreign = sorted(set(loaded) - set(files))
    if foreign:
        raise Failure("%s: the page loaded %s, not of the build" % (what, foreign))
    if not any(f.startswith("zlatovrat.") and f.endswith(".wasm") for f in loaded):
        raise Failure("%s: the page loaded only %s" % (what, loaded))


def wait_for_cache(browser, files, what):
    """The worker keeps one cache, and in it exactly files."""
    deadline = time.monotonic() + 30
    while True:
        caches = browser.evaluate(CACHES)
        if len(caches) == 1 and sorted(next(iter(caches.values()))) == sorted(files):
            return next(iter(caches))
        if time.monotonic() > deadline:
            raise Failure("%s: the worker keeps %s, not %s" % (what, caches, sorted(files)))
        time.sleep(0.05)


def play(args, scratch):
    game = os.path.join(scratch, "game")
    os.mkdir(game)
    for name in os.listdir(args.data):
        shutil.copy(os.path.join(args.data, name), game)
    first = sorted(set(os.listdir(args.page)) - {"sw.js"})
    second = os.path.join(scratch, "second")
    _, new = second_build(args.page, second)
    server = Server()
    browser = devtools.Browser()
    try:
        # One visit, and the worker keeps the build.
        open_page(browser, server.start(args.page))
        browser.wait_for("(s => s.waiting === 'timed')(%s)" % STATE, what="the page's first start")
        browser.wait_for(WORKER_KEEPS, what="the service worker to keep the page")
        first_cache = wait_for_cache(browser, first, "after one visit")

        # Offline: the page starts from the cache, plays a course and saves it.
        offline(browser, server)
        browser.navigate(None, reload=True)
        check_loaded(browser, first, "offline")
        s = Session(browser, "offline")
        s.start()
        s.step("main menu")
        new_course(s)
        s.step("asked to leave", "{Esc}")
        s.step("asked to save", "y")
        s.step("saved course", "y")
        s.step("main menu again", "x")
        browser.wait_for("window.zlatovrat.persisted()", what="the files to be written back")
        s.compare(args.replay, game)

        # The second build, online: taken whole at once.
        url = online(browser, server, second)
        browser.navigate(url, reload=True)
        browser.wait_for("(s => s.waiting === 'timed')(%s)" % STATE, what="the second build's start")
        if not browser.evaluate("window.zvSecondBuild === true"):
            raise Failure("online after the update: the page runs the first build's page.js")
        second_files = sorted(set(os.listdir(second)) - {"sw.js"})
        check_loaded(browser, second_files, "online after the update")
        second_cache = wait_for_cache(browser, second_files, "after the update")
        if second_cache == first_cache:
            raise Failure("the update kept the first build's cache %r" % first_cache)
        print("online after the update: the page loaded %s and the worker keeps only the new build"
              % new)

        # Offline again: the second build, with the course saved before.
        offline(browser, server)
        browser.navigate(None, reload=True)
        check_loaded(browser, second_files, "offline after the update")
        if not browser.evaluate("window.zvSecondBuild === true"):
            raise Failure("offline after the update: the page runs the first build's page.js")
        s = Session(browser, "offline, the second build")
        s.start()
        restore(s, "offline, the second build")
        s.compare(args.replay, game)
    finally:
        browser.close()
        server.stop()


if __name__ == "__main__":
    sys.exit(page_test(play, "the page played offline and took an update whole", "zv-web-offline-", serve=False))
