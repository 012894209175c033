"""The page for a screen reader, in headless Chromium: its accessibility tree
(Accessibility.getFullAXTree) holds each of the screen's 25 rows once, as the grid
shows them, and not the canvas; after each key the live region says what changed in
the player's terms: the newly highlighted menu item with its description line, the
field being typed (at its start and its end, never letter by letter), the figures of
a report, a chart by its headings, a window and the choice in it; F4 reads the whole
screen. axe-core, loaded into the page
under test only, finds no violation of serious or critical impact on the main menu,
the week menu, a report and a chart. The path is the browser test's, and each step's
grid is compared with the replay runner's as there.

    reader_test.py --page BUILD-WEB --replay ZLATOVRAT-REPLAY --data DATA-DIR
"""

import json
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402
from browser_test import Failure, Session, open_page, page_test, split_keys  # noqa: E402

AXE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "node_modules", "axe-core", "axe.min.js")
SAID = "document.getElementById('reader-said').textContent"


def spoken(row):
    """A row as the page gives it to a screen reader: lines, shades and blocks as
    blanks, runs of blanks as one, none at either end."""
    row = "".join(" " if 0x2500 <= ord(ch) <= 0x259F or ch == "\u00a0" else ch for ch in row)
    return " ".join(row.split())


class Reader:
    def __init__(self, browser, session):
        self.browser = browser
        self.s = session
        browser.command("Accessibility.enable")
        browser.command("DOM.enable")

    def step(self, name, keys="", **kw):
        self.s.step(name, keys, **kw)
        said = self.said()
        if os.environ.get("ZV_SAID"):
            print("%s: %s" % (name, said))
        return said

    def said(self):
        return self.browser.evaluate(SAID)

    def grid(self):
        return self.s.steps[-1][2]["text"]

    def check_tree(self, where):
        """Each row once in the tree, where the grid has it, and no canvas."""
        nodes = self.browser.command("Accessibility.getFullAXTree")["nodes"]
        by_id = {n["nodeId"]: n for n in nodes}

        def name(n):
            return n.get("name", {}).get("value", "")

        def role(n):
            return n.get("role", {}).get("value", "")

        live = [n for n in nodes if name(n) == "" and any(p.get("name") == "live" for p in n.get("properties", []))]
        inside_live = set()
        stack = [c for n in live for c in n.get("childIds", [])]
        while stack:
            i = stack.pop()
            inside_live.add(i)
            stack.extend(by_id.get(i, {}).get("childIds", []))
        lists = [n for n in nodes if role(n) == "list" and name(n) == "Строки экрана"]
        if len(lists) != 1:
            raise Failure("%s: %d lists of the screen's rows in the tree" % (where, len(lists)))
        items = [by_id[i] for i in lists[0].get("childIds", []) if role(by_id[i]) == "listitem"]
        if len(items) != 25:
            raise Failure("%s: the rows' list has %d items" % (where, len(items)))
        text_nodes = [n for n in nodes if role(n) in ("StaticText", "text") and not n.get("ignored")
                      and n["nodeId"] not in inside_live]
        def text(n):
            if role(n) in ("StaticText", "text"):
                return name(n)
            return "".join(text(by_id[i]) for i in n.get("childIds", []) if i in by_id)

        for r, (item, row) in enumerate(zip(items, self.grid()), 1):
            want = spoken(row)
            got = text(item)
            if got != want:
                raise Failure("%s: row %d reads %r, the screen shows %r" % (where, r, got, want))
            # once for each row that reads so
            rows = sum(spoken(other) == want for other in self.grid())
            found = sum(name(n) == want for n in text_nodes)
            if want and found != rows:
                raise Failure("%s: row %d (%r) is %d times in the tree, on %d rows" % (where, r, want, found, rows))
        root = self.browser.command("DOM.getDocument")["root"]["nodeId"]
        canvas = self.browser.command("DOM.querySelector", {"nodeId": root, "selector": "canvas"})["nodeId"]
        backend = self.browser.command("DOM.describeNode", {"nodeId": canvas})["node"]["backendNodeId"]
        shown = [n for n in nodes if n.get("backendDOMNodeId") == backend and not n.get("ignored")]
        if shown:
            raise Failure("%s: the canvas is in the tree as %s" % (where, role(shown[0])))

    def check_axe(self, where):
        """No violation of serious or critical impact."""
        if not os.path.exists(AXE):
            raise Failure("axe-core is not installed in tests/web/node_modules: run bash tools/setup "
                          "(it needs npm)")
        if not self.browser.evaluate("!!window.axe"):
            with open(AXE, encoding="utf-8") as f:
                self.browser.command("Runtime.evaluate", {"expression": f.read()})
        result = self.browser.evaluate("axe.run(document, {resultTypes: ['violations']})"
                                       ".then(r => r.violations.map(v => ({id: v.id, impact: v.impact,"
                                       " nodes: v.nodes.map(n => n.target.join(' '))})))", timeout=60)
        bad = [v for v in result if v["impact"] in ("serious", "critical")]
        if bad:
            raise Failure("%s: axe-core finds %s" % (where, json.dumps(bad, ensure_ascii=False)))
        print("%s: axe-core finds nothing serious (%s)" % (where, ", ".join(
            "%s %s" % (v["id"], v["impact"]) for v in result) or "nothing at all"))


def expect(where, said, *parts):
    for p in parts:
        if p not in said:
            raise Failure("%s: the live region says %r, without %r" % (where, said, p))


def play(args, scratch):
    game = os.path.join(scratch, "game")
    os.mkdir(game)
    for name in os.listdir(args.data):
        shutil.copy(os.path.join(args.data, name), game)
    server = devtools.PageServer(args.page)
    browser = devtools.Browser()
    try:
        open_page(browser, server.url)
        s = Session(browser, "screen reader")
        r = Reader(browser, s)
        s.start()

        said = r.step("main menu")
        r.check_tree("main menu")
        # (The description stays the first item's, disabled here, until the bar moves.)
        expect("main menu", said, "Меню игрока", "Ввод нового игрока", "F4")
        r.check_axe("main menu")
        said = r.step("main menu moved", "{Down}")
        expect("a move in the main menu", said, "Модификация игры", "Изменение игровых параметров")
        if "Меню игрока" in said:
            raise Failure("a move in the main menu: %r tells the whole screen again" % said)
        r.check_tree("main menu moved")
        said = r.step("main menu back", "{Up}")
        expect("a move back", said, "Ввод нового игрока", "Добавление нового игрока")

        # The name: the field is told at its start, then nothing while it is typed, then
        # what it holds once left.
        start = r.step("name entry", "{Enter}")
        expect("the name field", start, "Введите Ваше имя", "Поле ввода")
        for n, key in enumerate(split_keys("Жорж{Bksp}а")):
            said = r.step("name typed, key %d" % (n + 1), key)
            if said != start:
                raise Failure("typing the name: the live region went from %r to %r" % (start, said))
        said = r.step("catalogue", "{Enter}")
        expect("the name entered", said, "Введено: Жора")
        r.check_tree("catalogue")

        r.step("starting status", "{Home}{Enter}")
        r.step("journal of week 14", "{Enter}")
        said = r.step("week menu", "{Esc}x")
        expect("the week menu", said, "Переход", "Следующая неделя с обзорами")
        r.check_tree("week menu")
        r.check_axe("week menu")
        said = r.step("week menu moved", "{Down}")
        expect("a move in the week menu", said, "Быстро", "Следующая неделя без обзоров")

        # F4 reads the whole screen, and the game never sees it.
        browser.key("F4")  # stopped before the page's own key handler and the test's key log
        said = browser.wait_for("(t => t.includes('Главное меню') && t)(%s)" % SAID, what="F4 to read the screen")
        expect("F4", said, "Выберите действие", "F1-Помощь")

        # A purchase: the quantity window's field, then the report with its figures.
        r.step("prices to buy", "{Home}" + "{Down}" * 7 + "{Enter}")
        said = r.step("quantity", "{Down}{Enter}")
        expect("the quantity window", said, "Введите количество", "Поле ввода")
        said = r.step("purchase report", "100{Enter}")
        expect("the purchase report", said, "Введено: 100", "Отчет о покупке", "Количество: 100")
        figures = [f for row in r.grid() for f in re.findall(r"\$[\d,]+\.\d\d", row)]
        if len(figures) < 4:
            raise Failure("the purchase report shows only %s" % figures)
        expect("the purchase report's figures", said, *figures)
        r.check_tree("purchase report")
        r.check_axe("purchase report")

        said = r.step("after buying", "{Enter}")
        expect("back in the week menu", said, "Покупка", "Решение о покупке")
        r.step("chart chooser", "{Home}{Down}{Down}{Down}{Enter}")
        said = r.step("second chart", "{Enter}")
        expect("the chooser's second question", said, "Выберите второй график")
        said = r.step("chart", "{Right}{Right}{Down}{Enter}")
        expect("the chart", said, "F4")
        r.check_tree("chart")
        r.check_axe("chart")
        # A window: its text and the choice in it.
        r.step("week menu again", "x{Esc}")
        said = r.step("asked to leave", "{Esc}")
        expect("the window", said, "Вы хотите закончить данный игровой курс", "Выбрано: Да")
        said = r.step("asked to leave, moved", "{Right}")
        expect("a move in the window", said, "Нет")
        if "Вы хотите" in said:
            raise Failure("a move in the window: %r tells the window again" % said)
        s.compare(args.replay, game)
    finally:
        browser.close()
        server.close()


if __name__ == "__main__":
    sys.exit(page_test(play, "a screen reader read the page's rows and heard each step", "zv-reader-test-", serve=False))
