"""Two tabs of the page on one origin never both play (frontends/web/page/lock.js), in
headless Chromium, on http://127.0.0.1 (a secure context: Web Locks) and on a plain
HTTP host name mapped to the same server (no Web Locks: the lease in IndexedDB).

A small page of its own takes the game with ZV.lock and, while it holds it, counts in
a shared IndexedDB record, each count only after ZV.lock.confirm() said yes; the record
lists the tabs that wrote in the order they did, so two tabs writing by turns show.

    python3 tests/web/tabs_test.py
"""

import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402

LOCK_JS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "frontends", "web", "page", "lock.js")
LEASE = 6.0  # lock.js's lease, in seconds: a closed tab's game is taken over within it

PAGE = r"""<!doctype html>
<meta charset="utf-8">
<title>tab</title>
<script src="lock.js"></script>
<script>
'use strict';
const query = new URLSearchParams(location.search);
const name = query.get('name');
const state = window.tabState = { held: false, waiting: false, lost: false, wrote: 0 };

function counter() {
  return new Promise((ok, fail) => {
    const request = indexedDB.open('zv-test-counter', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('c');
    request.onsuccess = () => ok(request.result);
    request.onerror = () => fail(request.error);
  });
}

// One count, and this tab's name added to the writers when the last one was another.
function bump(db) {
  return new Promise((ok, fail) => {
    const t = db.transaction('c', 'readwrite');
    const store = t.objectStore('c');
    store.get('log').onsuccess = (e) => {
      const log = e.target.result || { n: 0, writers: [] };
      log.n += 1;
      if (log.writers[log.writers.length - 1] !== name) log.writers.push(name);
      store.put(log, 'log');
    };
    t.oncomplete = ok;
    t.onabort = () => fail(t.error);
  });
}

window.writers = () => counter().then((db) => new Promise((ok) => {
  db.transaction('c').objectStore('c').get('log').onsuccess = (e) => ok((e.target.result || { writers: [] }).writers);
}));

// As the game's page, which asks only once its program has loaded (start= ms later).
setTimeout(() => ZV.lock.take({
  waiting() { state.waiting = true; },
  lost() { state.lost = true; state.held = false; },
}).then(async () => {
  state.held = true;
  state.waiting = false;
  const db = await counter();
  while (await ZV.lock.confirm()) {
    await bump(db);
    state.wrote += 1;
    await new Promise((r) => setTimeout(r, 50));
  }
}), Number(query.get('start')) || 0);
</script>
"""

STATE = ("window.tabState && Object.assign({kind: ZV.lock.kind, locks: typeof navigator.locks, "
         "old: !!window.oldPage}, tabState)")

# How another tab takes the game over from the holder behind its back, by kind.
TAKE_OVER = {
    "web-locks": "navigator.locks.request('zlatovrat-game-dir', {steal: true}, () => new Promise(() => {})), true",
    "lease": """new Promise((ok, fail) => {
        const request = indexedDB.open('zlatovrat-lock');
        request.onsuccess = () => {
          const t = request.result.transaction('lease', 'readwrite');
          t.objectStore('lease').put({owner: 'elsewhere', expires: Date.now() + 6000}, 'game');
          t.oncomplete = () => ok(true);
          t.onabort = () => fail(t.error);
        };
        request.onerror = () => fail(request.error);
      })""",
}


class Failure(Exception):
    pass


class Tabs:
    """The test page's tabs in one browser, by name. Every look at them checks that at
    most one holds the game and that the lock is of the kind the origin gives."""

    def __init__(self, browser, base, kind):
        self.browser, self.base, self.kind = browser, base, kind
        self.tabs = {}

    def open(self, *names, start=0):
        for name in names:
            self.tabs[name] = self.browser.open_tab(self.base + "tab.html?name=%s&start=%d" % (name, start))

    def open_from(self, opener, name):
        """A tab that the opener's page opens: it starts with a copy of its sessionStorage,
        as a duplicated tab does."""
        def pages():
            return {i["targetId"] for i in self.browser.command("Target.getTargets", session=False)["targetInfos"]
                    if i["type"] == "page"}
        before = pages()
        self.browser.command("Runtime.evaluate", {"expression": "window.open('tab.html?name=%s'), 1" % name,
                                                  "userGesture": True}, session=self.session(opener))
        deadline = time.monotonic() + 10
        while not pages() - before:
            if time.monotonic() > deadline:
                raise Failure("%s did not open %s" % (opener, name))
            time.sleep(0.02)
        target = (pages() - before).pop()
        self.tabs[name] = (target, self.browser._attach(target))

    def close(self, name):
        target, _ = self.tabs.pop(name)
        self.browser.close_tab(target)

    def session(self, name):
        return self.tabs[name][1]

    def evaluate(self, name, expression):
        return self.browser.evaluate(expression, session=self.session(name))

    def states(self):
        states = {}
        for name, (_, session) in self.tabs.items():
            try:
                states[name] = self.browser.evaluate(STATE, session=session, timeout=5)
            except devtools.DevToolsError:  # a page that is loading
                states[name] = None
        for name, s in states.items():
            locks = "object" if self.kind == "web-locks" else "undefined"
            if s and (s["kind"], s["locks"]) != (self.kind, locks):
                raise Failure("%s: the lock is %s with navigator.locks %s, not %s with %s"
                              % (name, s["kind"], s["locks"], self.kind, locks))
        holders = sorted(n for n, s in states.items() if s and s["held"])
        if len(holders) > 1:
            raise Failure("%s hold the game at once" % " and ".join(holders))
        return states

    def wait(self, what, condition, timeout=10):
        """Polls until condition(states) holds; the seconds it took."""
        start = time.monotonic()
        while True:
            states = self.states()
            if condition(states):
                return time.monotonic() - start
            if time.monotonic() - start > timeout:
                raise Failure("timed out waiting for %s: %s" % (what, states))
            time.sleep(0.02)

    def watch(self, seconds, what, condition):
        """Polls for the seconds given, failing as soon as condition(states) does not hold."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            states = self.states()
            if not condition(states):
                raise Failure("%s no longer: %s" % (what, states))
            time.sleep(0.02)

    def writers(self, name):
        return self.evaluate(name, "writers()")


def holds(name, wrote=0):
    return lambda s: s.get(name) and s[name]["held"] and s[name]["wrote"] >= wrote


def waits(name):
    return lambda s: s.get(name) and s[name]["waiting"] and not s[name]["held"]


def both(*conditions):
    return lambda s: all(c(s) for c in conditions)


def case_handover(t):
    t.open("A")
    t.wait("A to play", holds("A", wrote=3))
    t.open("B")
    t.wait("B to wait", both(waits("B"), holds("A")))
    t.close("A")
    took = t.wait("B to play once A is closed", holds("B", wrote=3), timeout=LEASE + 5)
    if took > LEASE:
        raise Failure("B played %.1f s after A was closed, past the lease's %.0f s" % (took, LEASE))
    if t.writers("B") != ["A", "B"]:
        raise Failure("the writers were %s, not A, then B" % t.writers("B"))
    return "one tab plays, the other waits; closing it hands the game over in %.1f s" % took


def case_reload(t):
    # A's page takes its time to start, as the game's does: the game is free meanwhile.
    t.open("A", start=1500)
    t.wait("A to play", holds("A", wrote=3))
    t.open("B")
    t.wait("B to wait", both(waits("B"), holds("A")))
    t.evaluate("A", "window.oldPage = true")
    t.browser.command("Page.reload", session=t.session("A"))
    took = t.wait("the reloaded A to play", lambda s: holds("A", wrote=3)(s) and not s["A"]["old"])
    # Past the grace and a whole lease: B still waits, A still plays.
    t.watch(LEASE + 1, "the reloaded A plays and B waits", both(holds("A"), waits("B")))
    if t.writers("A") != ["A"]:
        raise Failure("the writers were %s, not A alone" % t.writers("A"))
    return "the reloaded tab plays again after %.1f s, the other still waits %.0f s on" % (took, LEASE + 1)


def case_never_both(t):
    t.open("A", "B")  # at once: both try to take the game at the same moment
    one_plays = lambda s: both(holds("A", 3), waits("B"))(s) or both(holds("B", 3), waits("A"))(s)  # noqa: E731
    t.wait("one tab to play, the other to wait", one_plays)
    t.watch(5, "one tab plays, the other waits", one_plays)
    player = "A" if t.states()["A"]["held"] else "B"
    if t.writers(player) != [player]:
        raise Failure("the writers were %s, not %s alone" % (t.writers(player), player))
    return "two tabs opened at once: one plays, the other waits, for 5 s"


def case_copied(t):
    t.open("A")
    t.wait("A to play", holds("A", wrote=3))
    t.open_from("A", "C")
    t.wait("C to wait", both(waits("C"), holds("A")))
    t.watch(LEASE / 2, "A plays and C waits", both(holds("A"), waits("C")))
    return "a tab opened from the playing one, with a copy of its sessionStorage, waits"


def case_lost(t):
    t.open("A")
    t.wait("A to play", holds("A", wrote=3))
    t.open("B")
    t.wait("B to wait", both(waits("B"), holds("A")))
    t.evaluate("B", TAKE_OVER[t.kind])
    t.wait("A to be told it lost the game", lambda s: s["A"]["lost"] and not s["A"]["held"])
    if t.evaluate("A", "ZV.lock.confirm()") is not False:
        raise Failure("confirm() still says yes in the tab that lost the game")
    return "a tab whose game was taken behind its back is told so and writes no more"


CASES = [("two tabs", case_handover), ("reload", case_reload), ("never both", case_never_both),
         ("copied tab", case_copied), ("taken over", case_lost)]


def main():
    if not devtools.find_chromium():
        print("chromium is not on PATH (apt-get install chromium): the tabs cannot be tested")
        return 1
    site = tempfile.mkdtemp(prefix="zv-tabs-test-")
    with open(os.path.join(site, "tab.html"), "w", encoding="utf-8") as f:
        f.write(PAGE)
    shutil.copy(LOCK_JS, os.path.join(site, "lock.js"))
    server = devtools.PageServer(site)
    port = server.httpd.server_address[1]
    # 127.0.0.1 is a secure context even over HTTP; a host name is not.
    origins = [("web-locks", server.url), ("lease", "http://zv.test:%d/" % port)]
    passed = failed = 0
    try:
        for kind, base in origins:
            for name, case in CASES:
                browser = None
                try:
                    browser = devtools.Browser(args=["--host-resolver-rules=MAP zv.test 127.0.0.1"])
                    print("%s, %s: %s" % (kind, name, case(Tabs(browser, base, kind))))
                    passed += 1
                except (Failure, devtools.DevToolsError) as e:
                    print("%s, %s: FAILED: %s" % (kind, name, e))
                    failed += 1
                finally:
                    if browser:
                        browser.close()
    finally:
        server.close()
        shutil.rmtree(site, ignore_errors=True)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
