"""The page in a real browser, against the replay runner: headless Chromium plays a
course on the page (title, a new player with a Cyrillic name, the starting status,
the journal, buying, a full and a quick week change, a chart, saving), reloads it,
plays the restored course to its end, exports the player's files and imports them
into a new profile. After every step the page's grid is compared cell for cell (characters,
attributes, bells) with what zlatovrat-replay --attrs shows for the same keys on the
same data, and the exported files byte for byte with the replay's game directory.
Screenshots of the main menu and of a chart are checked where it matters: the
backgrounds, the menu bar, lines that join across cells, the chart's shaded bars.

    browser_test.py --page BUILD-WEB --replay ZLATOVRAT-REPLAY --data DATA-DIR
"""

import argparse
import io
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402

PC_RGB = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
          0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
PLAYER_FILES = ["PLAYER.DAT", "rnd.rnd", "SESSION.VAR"] + ["ZLAT%d.SAV" % n for n in range(1, 10)]
# Replay notation to the browser's key values.
DOM_KEYS = {"Enter": "Enter", "Esc": "Escape", "Up": "ArrowUp", "Down": "ArrowDown", "Left": "ArrowLeft",
            "Right": "ArrowRight", "Home": "Home", "End": "End", "PgUp": "PageUp", "PgDn": "PageDown",
            "F1": "F1", "F2": "F2", "Bksp": "Backspace", "Tab": "Tab", "Del": "Delete", "Space": " "}
STATE = "window.zlatovrat.state()"
SCREENSHOTS = None  # a directory that keeps the screenshots (--screenshots)
SETTLED = "(s => s.waiting !== 'busy' && s.waiting !== 'loading' && !s.keysWaiting && s)(%s)" % STATE


class Failure(Exception):
    pass


def rgb(colour):
    return (colour >> 16, (colour >> 8) & 255, colour & 255)


def split_keys(keys):
    """Replay notation, one key at a time: "{Down}Жора{Enter}" -> ["{Down}", "Ж", ...]."""
    out, i = [], 0
    while i < len(keys):
        if keys[i] == "{":
            end = keys.index("}", i + 2)
            out.append(keys[i:end + 1])
            i = end + 1
        else:
            out.append(keys[i])
            i += 1
    return out


def run_replay(replay, directory, script):
    """The screens zlatovrat-replay --attrs prints: [(bells, text rows, attribute rows)]."""
    path = os.path.join(directory, "..", "script.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write(script)
    run = subprocess.run([replay, path, "--attrs"], cwd=directory, capture_output=True, timeout=120)
    if run.returncode != 3:  # the script ends while the game waits for a key
        raise Failure("zlatovrat-replay exited %d: %s" % (run.returncode, run.stderr.decode(errors="replace")))
    screens = []
    lines = run.stdout.decode("utf-8").split("\n")
    for n, line in enumerate(lines):
        if line.startswith("=== screen bells="):
            bells = int(line[len("=== screen bells="):].split()[0])
            text = lines[n + 1:n + 26]
            attrs = [[int(row[2 * c:2 * c + 2], 16) for c in range(80)] for row in lines[n + 26:n + 51]]
            screens.append((bells, text, attrs))
    return screens[:-1]  # the last is the final screen, which repeats the last print


class Session:
    """One run of the program on the page, typed key by key and recorded as the replay
    script that types the same: a key typed during a timed wait is a {timed} key."""

    def __init__(self, browser, name):
        self.browser = browser
        self.name = name
        self.script = ""
        self.steps = []  # (name, bells, grid)
        self.bells = 0
        self.shots = {}
        self.typed = 0
        self.unprevented = 0  # the number of the key the page had to leave alone
        # What the page did with every key event, seen after its own handler.
        browser.evaluate("window.zvKeyLog = []; window.addEventListener('keydown', "
                         "(e) => window.zvKeyLog.push([e.key, e.defaultPrevented]))")

    def type(self, keys):
        for key in split_keys(keys):
            state = self.browser.evaluate(STATE)
            if state["waiting"] == "timed":
                self.script += "{timed}"
            self.script += key
            self.press(key)
            self.browser.wait_for(SETTLED, what="the game to take " + key)

    def press(self, key):
        """Types one key in replay notation on the keyboard."""
        self.browser.key(DOM_KEYS[key[1:-1]] if key.startswith("{") else key)
        self.typed += 1

    def step(self, name, keys="", screenshot=False, cut=False):
        """Types the keys and takes the screen of the next key wait; with cut, a timed
        wait met on the way (a picture) is cut short by Enter."""
        self.type(keys)
        while cut and self.browser.wait_for(SETTLED, what="the game after " + name)["waiting"] == "timed":
            self.type("{Enter}")
        self.browser.wait_for("window.zlatovrat.idle()", what="a key wait after " + name)
        grid = self.browser.evaluate("window.zlatovrat.grid()")
        bells = self.browser.evaluate(STATE)["bells"]
        self.steps.append((name, bells - self.bells, grid))
        self.bells = bells
        self.script += "{screen}"
        if screenshot:
            png = self.browser.screenshot_png()
            if SCREENSHOTS:
                with open(os.path.join(SCREENSHOTS, name.replace(" ", "_") + ".png"), "wb") as f:
                    f.write(png)
            self.shots[name] = (devtools.decode_png(png), self.browser.evaluate("window.zlatovrat.geometry()"), grid)

    def unfocused(self, key):
        """A key typed while the screen lacks the focus stays the browser's."""
        before = self.browser.evaluate("window.zlatovrat.grid()")
        self.browser.evaluate("document.getElementById('export').focus()")
        self.browser.key(DOM_KEYS[key[1:-1]])
        self.typed += 1
        state = self.browser.evaluate(STATE)
        if state["keysWaiting"] or state["waiting"] != "key" or self.browser.evaluate("window.zlatovrat.grid()") != before:
            raise Failure("%s: the game took %s while the screen had no focus" % (self.name, key))
        self.browser.evaluate("document.getElementById('screen').focus()")
        self.unprevented = self.typed

    def check_keys(self):
        """The browser did nothing with the game's keys (F1, Backspace, the arrows)."""
        log = self.browser.evaluate("window.zvKeyLog")
        if len(log) != self.typed:
            raise Failure("%s: %d key events for %d keys" % (self.name, len(log), self.typed))
        for n, (key, prevented) in enumerate(log, 1):
            if prevented != (n != self.unprevented):
                raise Failure("%s: key %d (%s) %s by the page" % (self.name, n, key,
                                                                 "kept" if prevented else "not kept"))

    def start(self):
        """From the opening picture and the title, each cut short by a key, to the main menu."""
        self.browser.wait_for("(s => s.waiting === 'timed' && s.videoMode === 4)(%s)" % STATE,
                              what="the opening picture")
        self.type("{Enter}")
        # The title's wait is short: should it have ended by itself, the script says so.
        state = self.browser.wait_for("(s => s.videoMode !== 4 && (s.waiting === 'timed' || s.waiting === 'key')"
                                      " && s)(%s)" % STATE, what="the title")
        title = self.browser.evaluate("window.zlatovrat.grid()")["text"]
        if state["waiting"] == "timed" and "ЗЛАТОВРАТ" in title[6] and "Версия для браузеров" not in title[16]:
            raise Failure("%s: the title's platform line is %r" % (self.name, title[16].strip(" ║│")))
        if state["waiting"] == "timed":
            self.type("{Enter}")

    def compare(self, replay, directory):
        screens = run_replay(replay, directory, self.script)
        if len(screens) != len(self.steps):
            raise Failure("%s: the replay printed %d screens for %d steps" % (self.name, len(screens), len(self.steps)))
        for (name, bells, grid), (want_bells, want_text, want_attrs) in zip(self.steps, screens):
            where = "%s, %s" % (self.name, name)
            for r in range(25):
                if grid["text"][r] != want_text[r]:
                    raise Failure("%s: row %d differs\n page:   |%s|\n replay: |%s|\nscreen:\n%s"
                                  % (where, r + 1, grid["text"][r], want_text[r], "\n".join(grid["text"])))
                for c in range(80):
                    if grid["attrs"][r][c] != want_attrs[r][c]:
                        raise Failure("%s: attribute of row %d, column %d is %02x, the replay's %02x\n%s"
                                      % (where, r + 1, c + 1, grid["attrs"][r][c], want_attrs[r][c],
                                         "\n".join(grid["text"])))
            if bells != want_bells:
                raise Failure("%s: %d bells, the replay's %d" % (where, bells, want_bells))
        self.check_keys()
        print("%s: %d screens as the replay's" % (self.name, len(self.steps)))


# ---- The screenshots ----------------------------------------------------------------

def is_box(ch):
    return 0x2500 <= ord(ch) <= 0x256C


def runs(values):
    """Consecutive values grouped: [1, 2, 5] -> [[1, 2], [5]]."""
    out = []
    for v in values:
        if out and out[-1][-1] == v - 1:
            out[-1].append(v)
        else:
            out.append([v])
    return out


def check_screenshot(name, shot, geometry, grid):
    # The screenshot is in device pixels, the geometry in CSS pixels; cells are whole
    # device pixels.
    (width, height, px), g = shot, geometry
    dpr = g["devicePixelRatio"]
    cw, ch, left, top = (round(g[k] * dpr, 6) for k in ("cellWidth", "cellHeight", "left", "top"))
    if any(v != int(v) for v in (cw, ch, left, top)):
        raise Failure("%s: cells of %sx%s device pixels at %s, %s" % (name, cw, ch, left, top))
    cw, ch, left, top = int(cw), int(ch), int(left), int(top)

    def cell_px(r, c, dx, dy):
        return px[top + r * ch + dy][left + c * cw + dx]

    def fg(r, c):
        return rgb(PC_RGB[grid["attrs"][r][c] & 15])

    def bg(r, c):
        return rgb(PC_RGB[(grid["attrs"][r][c] >> 4) & 7])

    # Every blank cell shows its background.
    for r in range(25):
        for c in range(80):
            if grid["text"][r][c] == " " and cell_px(r, c, cw // 2, ch // 2) != bg(r, c):
                raise Failure("%s: blank cell at row %d, column %d shows %s, not %s"
                              % (name, r + 1, c + 1, cell_px(r, c, cw // 2, ch // 2), bg(r, c)))
    # Lines join across cells: where two box-drawing cells meet, the lines that reach
    # the edge of one continue on the edge of the other, and some line does.
    joins = 0
    for r in range(25):
        for c in range(80):
            if not is_box(grid["text"][r][c]):
                continue
            if c + 1 < 80 and is_box(grid["text"][r][c + 1]) and fg(r, c) == fg(r, c + 1):
                a = [dy for dy in range(ch) if cell_px(r, c, cw - 1, dy) == fg(r, c)]
                b = [dy for dy in range(ch) if cell_px(r, c + 1, 0, dy) == fg(r, c)]
                if a != b:
                    raise Failure("%s: the lines of %s and %s at row %d, columns %d-%d do not meet (%s, %s)"
                                  % (name, grid["text"][r][c], grid["text"][r][c + 1], r + 1, c + 1, c + 2, a, b))
                joins += bool(a)
            if r + 1 < 25 and is_box(grid["text"][r + 1][c]) and fg(r, c) == fg(r + 1, c):
                a = [dx for dx in range(cw) if cell_px(r, c, dx, ch - 1) == fg(r, c)]
                b = [dx for dx in range(cw) if cell_px(r + 1, c, dx, 0) == fg(r, c)]
                if a != b:
                    raise Failure("%s: the lines of %s and %s at column %d, rows %d-%d do not meet (%s, %s)"
                                  % (name, grid["text"][r][c], grid["text"][r + 1][c], c + 1, r + 1, r + 2, a, b))
                joins += bool(a)
    if joins < 20:
        raise Failure("%s: only %d joined lines" % (name, joins))
    return cell_px, fg, bg, cw, ch


def check_main_menu(shot, geometry, grid):
    cell_px, fg, bg, cw, ch = check_screenshot("main menu", shot, geometry, grid)
    # The menu bar: the cells of the menu whose background is not the menu's.
    menu = (grid["attrs"][3][10] >> 4) & 7
    bar = [(r, c) for r in range(3, 18) for c in range(6, 36) if (grid["attrs"][r][c] >> 4) & 7 != menu]
    if len(bar) < 10:
        raise Failure("main menu: no menu bar among the attributes")
    for r, c in bar:
        # a pixel of the cell's top row lies above any letter
        if cell_px(r, c, cw // 2, 0) != bg(r, c):
            raise Failure("main menu: the bar at row %d, column %d is %s, not %s"
                          % (r + 1, c + 1, cell_px(r, c, cw // 2, 0), bg(r, c)))
    # The top left corner of the menu's frame: two lines leave it to the right and two
    # downwards, and they turn the corner without a gap: the outer ones meet at the
    # outer corner, the inner ones at the inner corner, and nothing else is drawn.
    if grid["text"][0][5] != "╔":
        raise Failure("main menu: no corner at row 1, column 6")
    rows = runs([dy for dy in range(ch) if cell_px(0, 5, cw - 1, dy) == fg(0, 5)])
    cols = runs([dx for dx in range(cw) if cell_px(0, 5, dx, ch - 1) == fg(0, 5)])
    if len(rows) != 2 or len(cols) != 2:
        raise Failure("main menu: the corner's lines leave it at rows %s and columns %s" % (rows, cols))
    for dy in range(ch):
        for dx in range(cw):
            drawn = any((dy in rows[k] and dx >= cols[k][0]) or (dx in cols[k] and dy >= rows[k][0]) for k in (0, 1))
            if (cell_px(0, 5, dx, dy) == fg(0, 5)) != drawn:
                raise Failure("main menu: the corner's pixel (%d, %d) is %s" % (dx, dy, cell_px(0, 5, dx, dy)))


def check_chart(shot, geometry, grid):
    cell_px, fg, bg, cw, ch = check_screenshot("chart", shot, geometry, grid)
    shaded = [(r, c) for r in range(25) for c in range(80) if grid["text"][r][c] == "▓"]
    if not shaded:
        raise Failure("chart: no bars")
    for r, c in shaded:
        pixels = [cell_px(r, c, dx, dy) for dy in range(ch) for dx in range(cw)]
        share = sum(p == fg(r, c) for p in pixels) / len(pixels)
        if not 0.6 <= share <= 0.9 or sum(p == bg(r, c) for p in pixels) + share * len(pixels) != len(pixels):
            raise Failure("chart: the bar at row %d, column %d is %.0f%% its colour" % (r + 1, c + 1, share * 100))


# ---- The files ----------------------------------------------------------------------

def export_files(browser, directory):
    """Clicks the page's export control and returns the archive it downloads."""
    browser.command("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": directory,
                                                    "eventsEnabled": True}, session=False)
    browser.drain_events()
    browser.evaluate("document.getElementById('export').click()")
    begin = browser.wait_event("Browser.downloadWillBegin")
    browser.wait_event("Browser.downloadProgress", match=lambda p: p["guid"] == begin["guid"]
                       and p["state"] == "completed")
    path = os.path.join(directory, begin["suggestedFilename"])
    with open(path, "rb") as f:
        return path, f.read()


def check_export(archive, directory):
    with tarfile.open(fileobj=io.BytesIO(archive)) as tar:
        got = {m.name: tar.extractfile(m).read() for m in tar.getmembers()}
    want = {}
    for name in PLAYER_FILES:
        path = os.path.join(directory, name)
        if os.path.exists(path):
            with open(path, "rb") as f:
                want[name] = f.read()
    if sorted(got) != sorted(want):
        raise Failure("the export holds %s; the replay's directory %s" % (sorted(got), sorted(want)))
    for name in want:
        if got[name] != want[name]:
            raise Failure("the export's %s differs from the replay's" % name)
    print("export: %s, the bytes of the replay's" % ", ".join(sorted(got)))


def offer_archive(browser, path):
    """Gives the archive to the page's import control."""
    root = browser.command("DOM.getDocument")["root"]["nodeId"]
    node = browser.command("DOM.querySelector", {"nodeId": root, "selector": "#import-file"})["nodeId"]
    browser.drain_events()
    browser.command("DOM.setFileInputFiles", {"nodeId": node, "files": [path]})


def import_files(browser, path):
    """Gives the archive to the page's import control and says yes to the list of what
    it replaces; the page then starts anew. Returns that list."""
    offer_archive(browser, path)
    changes = browser.wait_for("document.getElementById('ask').open && "
                               "[...document.querySelectorAll('#ask-list li')].map(li => li.textContent)",
                               what="the question before the import")
    browser.evaluate("document.getElementById('ask-yes').click()")
    browser.wait_event("Page.loadEventFired")
    return changes


# ---- The course -------------------------------------------------------------------

def open_page(browser, url):
    browser.command("Emulation.setDeviceMetricsOverride", {"width": 1280, "height": 720,
                                                           "deviceScaleFactor": 1, "mobile": False})
    browser.navigate(url)


def play(args, scratch, server):
    game = game_dir(args.data, os.path.join(scratch, "game"))
    first = devtools.Browser()
    second = None
    try:
        open_page(first, server.url)
        s = Session(first, "new course")
        s.start()
        s.step("main menu")
        s.unfocused("{Down}")
        s.step("name entry", "{Enter}")
        s.step("name typed", "Жорж{Bksp}а")
        s.step("catalogue", "{Enter}")
        s.step("starting status", "{Home}{Enter}")
        s.step("journal of week 14", "{Enter}")
        s.step("journal paged", "{PgDn}{PgUp}")
        s.step("week menu", "{Esc}x")
        s.step("help", "{F1}")
        s.step("legend", "{Esc}{F2}")
        s.step("prices to buy", "{Esc}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Enter}")
        s.step("quantity", "{Down}{Enter}")
        s.step("purchase report", "100{Enter}")
        s.step("after buying", "{Enter}")
        s.step("full week change", "{Home}{Enter}")
        s.step("its summary", "x")
        s.step("week 15", "x")
        s.step("quick week change", "{Down}{Enter}")
        s.step("journal", "{Down}{Down}{Down}{Enter}")
        s.step("chart chooser", "{Esc}x{Up}{Enter}")
        s.step("chart", "{Enter}{Right}{Right}{Down}{Enter}", screenshot=True)
        s.step("asked to leave", "x{Esc}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Enter}")
        s.step("asked to save", "y")
        s.step("saved course", "y")
        s.step("main menu again", "x", screenshot=True)
        s.compare(args.replay, game)
        check_chart(*s.shots["chart"])
        check_main_menu(*s.shots["main menu again"])
        print("screenshots: backgrounds, the menu bar, joined lines and the chart's bars as drawn")

        # Reloaded, the page has the catalogue and the saved course: restore and play on.
        first.wait_for("window.zlatovrat.persisted()", what="the files to be written back")
        first.navigate(server.url, reload=True)
        s = Session(first, "reloaded")
        s.start()
        s.step("main menu")
        s.step("restored course", "{Down}{Enter}")
        s.step("week 17", "{Enter}x")
        s.step("quick week change", "{Down}{Enter}")
        # Quick week changes to the end of the course (a picture on the way is cut
        # short), the statistics and the main menu.
        while "Меню игрока" not in s.steps[-1][2]["text"][1]:
            if len(s.steps) > 100:
                raise Failure("reloaded: the course does not end")
            s.step("to the end, %s" % s.steps[-1][2]["text"][1][23:55].strip(), "{Enter}", cut=True)
        s.compare(args.replay, game)

        # The export holds the replay's files; imported into a new profile, the page
        # shows the same catalogue.
        path, archive = export_files(first, scratch)
        check_export(archive, game)

        # A second tab waits while the first plays, and plays once the first is closed.
        tab, session = first.open_tab(server.url)
        first.wait_for("window.zlatovrat && window.zlatovrat.state().waiting === 'locked-out'", session=session,
                       what="the second tab to wait for the first")
        first.close_tab(first.target)
        first.wait_for("window.zlatovrat.state().waiting === 'timed'", session=session,
                       what="the second tab to start")
        print("a second tab waited for the first")
        second = devtools.Browser()
        open_page(second, server.url)
        second.wait_for("(s => s.waiting === 'timed')(%s)" % STATE, what="the new profile's page")
        import_files(second, path)
        s = Session(second, "imported")
        s.start()
        s.step("main menu")
        s.compare(args.replay, game)
    finally:
        for b in (first, second):
            if b:
                b.close()


def served_page(page):
    """True when the page is built in the folder; says what to do when it is not."""
    if os.path.exists(os.path.join(page, "index.html")):
        return True
    print("the page is not built in %s: bash tools/web --build" % page)
    return False


def game_dir(data, path):
    """A game directory at path holding the compiled data files, for the replay runner."""
    os.mkdir(path)
    for name in os.listdir(data):
        shutil.copy(os.path.join(data, name), path)
    return path


def page_arguments():
    """The command line of a page test: --page, --replay, --data (absolute) and
    --screenshots; None, having said why, when the page is not built."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True, help="the served folder of the page")
    parser.add_argument("--replay", required=True, help="zlatovrat-replay")
    parser.add_argument("--data", required=True, help="the compiled data files")
    parser.add_argument("--screenshots", help="a directory to keep the screenshots in")
    args = parser.parse_args()
    global SCREENSHOTS
    SCREENSHOTS = args.screenshots
    args.page, args.replay, args.data = map(os.path.abspath, (args.page, args.replay, args.data))
    return args if served_page(args.page) else None


def page_test(run, done, prefix, serve=True):
    """The command line of a page test, then run(args, scratch, server) with a scratch
    directory and the page served (run(args, scratch) when the test serves it itself);
    prints done and the time it took, or the failure. Returns the exit status."""
    args = page_arguments()
    if not args:
        return 1
    scratch = tempfile.mkdtemp(prefix=prefix)
    server = devtools.PageServer(args.page) if serve else None
    started = time.monotonic()
    try:
        if serve:
            run(args, scratch, server)
        else:
            run(args, scratch)
    except (Failure, devtools.DevToolsError) as e:
        print("FAILED: %s" % e)
        return 1
    finally:
        if server:
            server.close()
        shutil.rmtree(scratch, ignore_errors=True)
    print("%s in %.1f s" % (done, time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(page_test(lambda args, scratch, server: play(args, scratch, server),
                       "the page played as the replay runner", "zv-web-test-"))
