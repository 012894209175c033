"""The page on a phone with only a touch screen: Chromium's touch emulation at 390x844
(device pixel ratio 3) and at 844x390 (ratio 2), and no keyboard event at all. A
course is played from the title to saving (a new player with a Cyrillic name, a
status, the journal, help and legend, a purchase, a full and a quick week change, a
chart) by taps on the on-screen keys and on the screen, and through the phone's own
keyboard (text inserted into its field, a word composed and corrected as Android's
keyboard does); every on-screen key is tapped on the way. After every step the grid
is compared with zlatovrat-replay's for the same keys, and every key the page handed
the program is checked against the taps (one key a tap, none for a tap on the screen).
Screenshots show the whole 80x25 screen and every key without scrolling or zoom, in
both orientations, with the phone's keyboard up and after a turn of the phone; in
landscape the keys hide and a tap on the screen brings them back. With a mouse the page
stays as it is until a first touch; a click from no pointer (a screen reader's) works a
key too.

    touch_test.py --page BUILD-WEB --replay ZLATOVRAT-REPLAY --data DATA-DIR
"""

import json
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402
from browser_test import (DOM_KEYS, SETTLED, Failure, Session, check_chart, check_main_menu,  # noqa: E402
                          page_test, split_keys)

# Every key the page hands the program, by its key value, as touch.js sends it.
SENT_LOG = ("window.zvSent || (window.zvSent = [], (send => { ZV.sendKey = (key, mods) => "
            "(window.zvSent.push(key), send(key, mods)); })(ZV.sendKey), window.zvSent)")
# The clicks on the on-screen keys and the bar's buttons, so far.
CLICK_LOG = ("window.zvClicks || (window.zvClicks = [], document.addEventListener('click', (e) => "
             "{ const b = e.target.closest('button'); if (b) window.zvClicks.push(b.id || b.getAttribute('aria-label')); }"
             ", true), window.zvClicks)")
FIELD_FOCUSED = "document.activeElement && document.activeElement.id === 'phone-keys'"
# Where things are and what covers what, in CSS pixels.
LAYOUT = """(() => {
  const box = (el) => { const r = el.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
  const onTop = (el) => { const [l, t, r, b] = box(el); return document.elementFromPoint((l + r) / 2, (t + b) / 2) === el; };
  const keys = document.getElementById('keys');
  return {
    viewport: [innerWidth, innerHeight], scale: visualViewport.scale,
    scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight, scrollX, scrollY],
    screen: box(document.getElementById('screen')), geometry: window.zlatovrat.geometry(),
    shown: !!keys && !keys.hidden,
    keys: keys ? [...keys.querySelectorAll('button')].map((b) => ({
      name: b.getAttribute('aria-label'), box: box(b), onTop: onTop(b),
      background: getComputedStyle(b).backgroundColor.match(/\\d+/g).slice(0, 3).map(Number),
    })) : [],
  };
})()"""
KEY_COUNT = 28  # the cursor and function keys, the digits, the point, the phone's keyboard
MIN_KEY = 36    # CSS pixels (some 6 mm on a phone) each way: room for a fingertip


def tap(browser, x, y):
    browser.command("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
    browser.command("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def centre(box):
    return (box[0] + box[2]) / 2, (box[1] + box[3]) / 2


class TouchSession(Session):
    """A Session whose keys are taps: the game's keys on the on-screen keys, characters
    through the phone keyboard's field (opened by its key)."""

    def __init__(self, browser, name):
        super().__init__(browser, name)
        self.expected = []  # the keys the page should have handed the program

    def logs(self):
        return self.browser.evaluate("[(%s).length, (%s).length]" % (SENT_LOG, CLICK_LOG))

    def tap_button(self, selector, what):
        """Taps a button where it is on the page; waits for the click that ends the tap.
        Returns the number of keys the page handed the program for it."""
        box = self.browser.evaluate("(b => b && (r => [r.left, r.top, r.right, r.bottom, "
                                    "document.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2) === b, "
                                    "b.id || b.getAttribute('aria-label')])(b.getBoundingClientRect()))(%s)" % selector)
        if not box:
            raise Failure("%s: no key %s on the page" % (self.name, what))
        if not box[4]:
            raise Failure("%s: the key %s is covered (at %s)" % (self.name, what, box[:4]))
        sent, clicks = self.logs()
        tap(self.browser, *centre(box))
        clicked = self.browser.wait_for("(l => l.length > %d && l[%d])(%s)" % (clicks, clicks, CLICK_LOG),
                                        what="the click of the tap on " + what)
        if clicked != box[5]:
            raise Failure("%s: the tap on %s clicked %s" % (self.name, box[5], clicked))
        return self.browser.evaluate("(%s).length" % SENT_LOG) - sent

    def tap_key(self, dom):
        selector = "[...document.querySelectorAll('#keys button')].find((b) => b.dataset.key === %s)" % \
            json.dumps(dom)
        sent = self.tap_button(selector, repr(dom))
        if sent != 1:
            raise Failure("%s: a tap on %r handed the program %d keys" % (self.name, dom, sent))
        self.expected.append(dom)

    def open_phone_keyboard(self):
        if not self.browser.evaluate(FIELD_FOCUSED):
            if self.tap_button("document.querySelector('#keys button[aria-pressed]')", "Абв"):
                raise Failure("%s: the phone keyboard's key sent a key" % self.name)
            self.browser.wait_for(FIELD_FOCUSED, what="the phone keyboard's field to take the focus")

    def press(self, key):
        if key.startswith("{") or key in "0123456789.":
            self.tap_key(DOM_KEYS[key[1:-1]] if key.startswith("{") else key)
        else:
            self.open_phone_keyboard()
            self.insert(key, [key])
        self.typed += 1

    def insert(self, text, keys, composed=()):
        """The phone's keyboard composes the words of composed, each replacing the last
        (as Android's does while a word is typed), then commits text; the page should
        hand the program the keys."""
        sent = self.browser.evaluate("(%s).length" % SENT_LOG)
        for word in composed:
            self.browser.command("Input.imeSetComposition", {"text": word, "selectionStart": len(word),
                                                             "selectionEnd": len(word)})
        self.browser.command("Input.insertText", {"text": text})
        self.expected += keys
        self.browser.wait_for("(%s).length >= %d" % (SENT_LOG, sent + len(keys)), what="the keys of " + text)

    def compose(self, name, words, commit, keys):
        """A step typed as Android's keyboard types a word: each of words replaces the
        word being composed, and commit ends it (a correction, as often as not). The
        game should get the keys, in replay notation."""
        self.open_phone_keyboard()
        self.script += keys
        wanted = [DOM_KEYS[k[1:-1]] if k.startswith("{") else k for k in split_keys(keys)]
        self.insert(commit, wanted, words)
        self.typed += len(wanted)
        self.browser.wait_for(SETTLED, what="the game to take " + keys)
        self.step(name)

    def tap_screen(self):
        """A tap on the screen gives it the focus and shows the keys; the game gets no key."""
        before = self.browser.evaluate("window.zlatovrat.grid()")
        sent = self.logs()[0]
        x, y = centre(self.browser.evaluate(LAYOUT)["screen"])
        tap(self.browser, x, y)
        self.browser.wait_for("document.activeElement && document.activeElement.id === 'screen' && "
                              "(k => k && !k.hidden)(document.getElementById('keys'))",
                              what="the screen to take the focus and show the keys")
        state = self.browser.wait_for(SETTLED, what="the game after a tap on the screen")
        if self.logs()[0] != sent or state["keysWaiting"] or self.browser.evaluate("window.zlatovrat.grid()") != before:
            raise Failure("%s: a tap on the screen sent a key" % self.name)

    def check_keys(self):
        """No keyboard event reached the page, and it handed the program exactly the
        keys tapped and typed, each once."""
        log = self.browser.evaluate("window.zvKeyLog")
        if log:
            raise Failure("%s: %d keyboard events: %s" % (self.name, len(log), log[:5]))
        sent = self.browser.evaluate(SENT_LOG)
        if sent != self.expected:
            n = next((i for i, (a, b) in enumerate(zip(sent, self.expected)) if a != b), min(len(sent), len(self.expected)))
            raise Failure("%s: the page handed the program %d keys for %d; from key %d: %s, not %s"
                          % (self.name, len(sent), len(self.expected), n + 1, sent[n:n + 5], self.expected[n:n + 5]))


# ---- Where things are ---------------------------------------------------------------

def within(inner, outer):
    return inner[0] >= outer[0] and inner[1] >= outer[1] and inner[2] <= outer[2] and inner[3] <= outer[3]


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def check_layout(browser, name, portrait):
    """The whole screen and every key in the window, none covered, nothing to scroll, no
    zoom; in portrait the screen as wide as whole-pixel cells allow. A screenshot shows
    the screen's cells and the keys where the page says they are."""
    layout = browser.evaluate(LAYOUT)
    w, h = layout["viewport"]
    view = [0, 0, w, h]
    g = layout["geometry"]
    dpr = g["devicePixelRatio"]
    if layout["scale"] != 1 or layout["scroll"] != [w, h, 0, 0]:
        raise Failure("%s: zoomed %s or scrolled %s in a window of %dx%d" % (name, layout["scale"], layout["scroll"], w, h))
    if not within(layout["screen"], view):
        raise Failure("%s: the screen %s lies outside the window of %dx%d" % (name, layout["screen"], w, h))
    if portrait and round(g["cellWidth"] * dpr) != int(w * dpr // 80):
        raise Failure("%s: cells of %s device pixels in a window %d device pixels wide"
                      % (name, g["cellWidth"] * dpr, w * dpr))
    if not layout["shown"] or len(layout["keys"]) != KEY_COUNT:
        raise Failure("%s: %d keys shown" % (name, len(layout["keys"]) if layout["shown"] else 0))
    for key in layout["keys"]:
        box = key["box"]
        if not within(box, view) or overlap(box, layout["screen"]) or not key["onTop"]:
            raise Failure("%s: the key %s at %s is outside the window, on the screen or covered"
                          % (name, key["name"], box))
        if box[2] - box[0] < MIN_KEY or box[3] - box[1] < MIN_KEY:
            raise Failure("%s: the key %s is %.0fx%.0f, too small for a finger"
                      % (name, key["name"], box[2] - box[0], box[3] - box[1]))
    shot = devtools.decode_png(browser.screenshot_png())
    if shot[:2] != (round(w * dpr), round(h * dpr)):
        raise Failure("%s: a screenshot of %dx%d for a window of %dx%d at %s" % (name, shot[0], shot[1], w, h, dpr))
    # Each key shows its background just inside its top edge (its label is centred).
    for key in layout["keys"]:
        x, y = int(centre(key["box"])[0] * dpr), int((key["box"][1] + 3) * dpr)
        if shot[2][y][x] != tuple(key["background"]):
            raise Failure("%s: the key %s shows %s at its edge, not its background %s"
                          % (name, key["name"], shot[2][y][x], key["background"]))
    return shot, g


# ---- The course -------------------------------------------------------------------

def resize(browser, width, height, ratio):
    """The window takes a new size (a turn of the phone, its keyboard opening); returns
    once the page has had the resize event (after its own listeners, which came first)."""
    browser.evaluate("window.zvResized = false; addEventListener('resize', () => { window.zvResized = true; }, "
                     "{ once: true })")
    browser.command("Emulation.setDeviceMetricsOverride", {"width": width, "height": height,
                                                           "deviceScaleFactor": ratio, "mobile": True})
    browser.wait_for("window.zvResized && innerWidth === %d && innerHeight === %d" % (width, height),
                     what="the page to take the size %dx%d" % (width, height))


def open_phone(browser, url, width, height, ratio):
    browser.command("Emulation.setDeviceMetricsOverride", {"width": width, "height": height,
                                                           "deviceScaleFactor": ratio, "mobile": True})
    browser.command("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    browser.navigate(url)


def checked_step(s, name, keys, portrait, check=None):
    """A step whose screen is checked on a screenshot too."""
    s.step(name, keys)
    shot, geometry = check_layout(s.browser, name, portrait)
    if check:
        check(shot, geometry, s.steps[-1][2])


def course(s, portrait, between=lambda: None):
    """From the title to a saved course; between() runs in the middle of it."""
    s.start()
    checked_step(s, "main menu", "", portrait, check_main_menu)
    s.tap_screen()
    s.step("name entry", "{Enter}")
    # "Жорд" corrected to "Жорж" as the word ends, a Backspace tapped, "а" typed.
    s.compose("name composed", ["Ж", "Жо", "Жор", "Жорд"], "Жорж", "Жорд{Bksp}ж")
    s.step("name typed", "{Bksp}а")
    if portrait:
        phone_keyboard_up(s)
    s.step("catalogue", "{Enter}")
    s.step("starting status", "{End}{Home}{Enter}")
    s.step("journal of week 14", "{Enter}")
    s.step("journal paged", "{PgDn}{PgUp}")
    s.step("week menu", "{Esc}x")
    s.step("help", "{F1}")
    s.step("legend", "{Esc}{F2}")
    between()
    s.step("prices to buy", "{Esc}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Enter}")
    s.step("quantity", "{Down}{Enter}")
    # Every digit and the point (and a Tab, which the field refuses), then taken back.
    s.step("quantity typed", "2345678.{Tab}9")
    s.step("quantity rubbed out", "{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Bksp}")
    s.step("purchase report", "100{Enter}")
    s.step("after buying", "{Enter}")
    s.step("full week change", "{Home}{Enter}")
    s.step("its summary", "{Space}")
    s.step("week 15", "x")
    s.step("quick week change", "{Down}{Enter}")
    s.step("journal", "{Down}{Down}{Down}{Enter}")
    s.step("chart chooser", "{Esc}x{Up}{Enter}")
    checked_step(s, "chart", "{Enter}{Right}{Right}{Left}{Right}{Down}{Enter}", portrait, check_chart)
    s.step("asked to leave", "x{Esc}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Enter}")
    s.step("asked to save", "y")
    s.step("saved course", "y")
    s.step("main menu again", "x")


def phone_keyboard_up(s):
    """The phone's keyboard takes the lower half of the window (the page asks for the
    window to shrink): the keys and the screen still fit, the screen giving way."""
    resize(s.browser, 390, 440, 3)
    check_layout(s.browser, "phone keyboard up", False)
    resize(s.browser, 390, 844, 3)
    if not s.browser.evaluate(FIELD_FOCUSED):
        raise Failure("%s: the phone keyboard's field lost the focus" % s.name)


def hide_and_show(s):
    """"Клавиши" hides the keys, and the screen keeps its cells (they stood beside it);
    a tap on the screen brings them back and sends nothing."""
    shown = s.browser.evaluate(LAYOUT)
    if s.tap_button("document.getElementById('keys-toggle')", "Клавиши"):
        raise Failure("%s: hiding the keys sent a key" % s.name)
    hidden = s.browser.wait_for("(l => !l.shown && l)(%s)" % LAYOUT, what="the keys to hide")
    if hidden["geometry"]["cellWidth"] != shown["geometry"]["cellWidth"]:
        raise Failure("%s: the cells are %s wide beside the keys and %s without them"
                      % (s.name, shown["geometry"]["cellWidth"], hidden["geometry"]["cellWidth"]))
    s.tap_screen()
    check_layout(s.browser, "keys shown again", False)


def play(args, scratch, width, height, ratio):
    portrait = height > width
    game = os.path.join(scratch, "game-%dx%d" % (width, height))
    os.mkdir(game)
    for name in os.listdir(args.data):
        shutil.copy(os.path.join(args.data, name), game)
    server = devtools.PageServer(args.page)
    browser = devtools.Browser()
    try:
        open_phone(browser, server.url, width, height, ratio)
        s = TouchSession(browser, "%dx%d" % (width, height))
        course(s, portrait, between=lambda: None if portrait else hide_and_show(s))
        # The phone turns: the page follows, and nothing needs scrolling.
        resize(browser, height, width, ratio)
        check_layout(browser, "turned", not portrait)
        s.step("turned", "{Down}")
        s.compare(args.replay, game)
        print("%s: the screen and every key visible in both orientations, without scrolling" % s.name)
    finally:
        browser.close()
        server.close()


def desktop(args):
    """With a mouse the page stays as it is, whatever is clicked; the first touch brings
    the keys (and sends no key)."""
    server = devtools.PageServer(args.page)
    browser = devtools.Browser()
    try:
        browser.command("Emulation.setDeviceMetricsOverride", {"width": 1280, "height": 720,
                                                               "deviceScaleFactor": 1, "mobile": False})
        browser.navigate(server.url)
        browser.wait_for("window.zlatovrat.state().waiting === 'timed'", what="the game")
        for kind in ("mousePressed", "mouseReleased"):
            browser.command("Input.dispatchMouseEvent", {"type": kind, "x": 640, "y": 300, "button": "left",
                                                         "clickCount": 1})
        browser.wait_for("document.activeElement.id === 'screen'", what="the click to focus the screen")
        if browser.evaluate("document.body.className || !!document.getElementById('keys')"):
            raise Failure("desktop: the page changed for a mouse")
        s = TouchSession(browser, "desktop")
        s.tap_screen()
        check_layout(browser, "desktop, after a touch", False)
        # A click with no pointer behind it (a screen reader's, the keyboard's on a
        # focused key) sends the key, once.
        sent = browser.evaluate("(%s).length" % SENT_LOG)
        browser.evaluate("[...document.querySelectorAll('#keys button')].find((b) => b.dataset.key === 'F1').click()")
        if browser.evaluate("(%s).slice(%d)" % (SENT_LOG, sent)) != ["F1"]:
            raise Failure("desktop: a click on F1 from no pointer sent %s" % browser.evaluate(SENT_LOG)[sent:])
        print("desktop: no keys for a mouse; the first touch brought them; a screen reader's click works them")
    finally:
        browser.close()
        server.close()


def run(args, scratch):
    play(args, scratch, 390, 844, 3)
    play(args, scratch, 844, 390, 2)
    desktop(args)


if __name__ == "__main__":
    sys.exit(page_test(run, "the page played by touch as the replay runner", "zv-touch-test-", serve=False))
