"""The page in headless Chromium: how long it takes to load to its first screen, how
large the program is, and how long a key takes from its event to the drawn screen
(which has to fit in one animation frame, 16.7 ms at 60 Hz). Prints, asserts nothing.

    web_bench.py --page SITE
"""

import argparse
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import devtools  # noqa: E402

STATE = "window.zlatovrat.state()"
# Through the menus and screens of a course: a player, the status, the journal, prices,
# a purchase, a full and a quick week change, a chart.
KEYS = (["Enter", "Ж", "о", "р", "а", "Enter", "Home", "Enter", "Enter", "PageDown", "PageUp", "Escape", "x"]
        + ["ArrowDown"] * 7 + ["Enter", "ArrowDown", "Enter", "1", "0", "0", "Enter", "Enter", "Home", "Enter",
                               "x", "x", "ArrowDown", "Enter", "ArrowDown", "ArrowDown", "Enter", "Enter",
                               "ArrowRight", "ArrowRight", "ArrowDown", "Enter", "x", "Escape", "F1", "Escape"]
        + ["ArrowDown", "ArrowUp"] * 20)
LOADS = 5


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    page = os.path.abspath(parser.parse_args().page)
    # The served files carry their content's hash in their names: page.1a2b3c4d5e6f.js.
    by_name = {}
    for f in os.listdir(page):
        parts = f.split(".")
        by_name[".".join(parts[:1] + parts[2:]) if len(parts) > 2 else f] = os.path.getsize(os.path.join(page, f))
    scripts = [f for f in by_name if f.endswith(".js") and f != "zlatovrat.js"]
    program = {f: by_name[f] for f in ["zlatovrat.wasm", "zlatovrat.js"] + sorted(scripts)}
    served = {f: by_name[f] for f in ("index.html", "zlatovrat.data", "DejaVuSansMono.ttf", "icon.svg")}
    server = devtools.PageServer(page)
    browser = devtools.Browser()
    try:
        browser.command("Emulation.setDeviceMetricsOverride", {"width": 1280, "height": 720,
                                                               "deviceScaleFactor": 1, "mobile": False})
        loads = []
        for n in range(LOADS):
            browser.navigate(server.url, reload=n > 0)
            browser.wait_for("window.zlatovrat.timing().firstFrame >= 0", what="the first screen")
            loads.append(browser.evaluate("window.zlatovrat.timing().firstFrame"))
        # Past the opening picture and the title to the main menu, then the keys.
        for _ in range(2):
            browser.wait_for("%s.waiting === 'timed'" % STATE)
            browser.key("Enter")
        browser.wait_for("window.zlatovrat.idle()")
        for key in KEYS:
            browser.key(key)
            browser.wait_for("window.zlatovrat.idle()", what="the game after " + key)
        updates = browser.evaluate("window.zlatovrat.timing().keyUpdates")[2:]
    finally:
        browser.close()
        server.close()

    kib = lambda n: "%.0f KiB" % (n / 1024)  # noqa: E731
    print("program: %s (%s)" % (kib(sum(program.values())), ", ".join("%s %s" % (f, kib(n)) for f, n in program.items())))
    print("served beside it: %s" % ", ".join("%s %s" % (f, kib(n)) for f, n in served.items()))
    print("load to the first screen (the opening picture; the title follows it) from localhost: "
          "%.0f ms with an empty cache, then median %.0f ms over %d reloads"
          % (loads[0], statistics.median(loads[1:]), LOADS - 1))
    print("key to drawn screen, %d keys: median %.2f ms, 95th percentile %.2f ms, slowest %.2f ms "
          "(a frame at 60 Hz: 16.7 ms)" % (len(updates), statistics.median(updates),
                                          sorted(updates)[int(0.95 * (len(updates) - 1))], max(updates)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
