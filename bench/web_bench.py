"""The page in headless Chromium against its goals: the bytes a cold start transfers
(from the DevTools Network events), how long after the navigation the opening picture
is displayed (the first frame that shows it, not an earlier blank one; cold loads from
localhost, each in a new profile, then reloads), and how long a key takes from its
event to the displayed frame that shows its effect (which has to fit in one animation
frame, 16.7 ms at 60 Hz). Prints, asserts nothing.

    web_bench.py --page SITE
"""

import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import devtools  # noqa: E402

GOAL_BYTES = 450 * 1000
GOAL_PICTURE_MS = 200
GOAL_KEY_MS = 1000 / 60
STATE = "window.zlatovrat.state()"
# Through the menus and screens of a course: a player, the status, the journal, prices,
# a purchase, a full and a quick week change, a chart.
KEYS = (["Enter", "Ж", "о", "р", "а", "Enter", "Home", "Enter", "Enter", "PageDown", "PageUp", "Escape", "x"]
        + ["ArrowDown"] * 7 + ["Enter", "ArrowDown", "Enter", "1", "0", "0", "Enter", "Enter", "Home", "Enter",
                               "x", "x", "ArrowDown", "Enter", "ArrowDown", "ArrowDown", "Enter", "Enter",
                               "ArrowRight", "ArrowRight", "ArrowDown", "Enter", "x", "Escape", "F1", "Escape"]
        + ["ArrowDown", "ArrowUp"] * 20)
COLD_LOADS = 3
RELOADS = 4
PICTURE = "window.zlatovrat && window.zlatovrat.timing().firstPicture >= 0 && window.zlatovrat.timing().firstPicture"


def served_name(url):
    """The file's name without its content hash: page.1a2b3c4d5e6f.js -> page.js."""
    name = url.split("?")[0].rsplit("/", 1)[-1] or "index.html"
    parts = name.split(".")
    return ".".join(parts[:1] + parts[2:]) if len(parts) > 2 else name


def cold_load(url):
    """A new profile: the picture's time after the navigation and the bytes each file
    took over the network, until the page waits for the player at the opening picture;
    then the bytes the service worker took to keep the page (the files the page did not
    load, and those the HTTP cache did not give it), until it is active."""
    browser = devtools.Browser()
    try:
        browser.command("Emulation.setDeviceMetricsOverride", {"width": 1280, "height": 720,
                                                               "deviceScaleFactor": 1, "mobile": False})
        browser.command("Network.enable")
        # The service worker, once it starts, waits for its Network events to be on.
        browser.command("Target.setAutoAttach", {"autoAttach": True, "waitForDebuggerOnStart": True,
                                                 "flatten": True}, session=False)
        # Not navigate(): its wait for the load event would take the Network events.
        browser.drain_events()
        browser.command("Page.navigate", {"url": url})
        picture = browser.wait_for(PICTURE, what="the opening picture")
        browser.wait_for("%s.waiting === 'timed'" % STATE, what="the opening picture's wait")
        names, page, worker, workers = {}, {}, {}, set()
        deadline = time.monotonic() + 30

        def take(event):
            method, params, session = event.get("method"), event.get("params", {}), event.get("sessionId")
            if method == "Target.attachedToTarget":
                if params["targetInfo"]["type"] == "service_worker":
                    workers.add(params["sessionId"])
                    browser.command("Network.enable", session=params["sessionId"])
                browser.command("Runtime.runIfWaitingForDebugger", session=params["sessionId"])
            elif method == "Network.requestWillBeSent":
                names[params["requestId"]] = served_name(params["request"]["url"])
            elif method == "Network.loadingFinished":
                sizes = worker if session in workers else page
                name = names.get(params["requestId"], "?")
                sizes[name] = sizes.get(name, 0) + params["encodedDataLength"]

        active = False
        while not active and time.monotonic() < deadline:
            while not browser.events.empty():
                take(browser.events.get_nowait())
            active = browser.evaluate("navigator.serviceWorker.getRegistration()"
                                      ".then(r => !!r && !!r.active && r.active.state === 'activated')")
            time.sleep(0.02)
        while not browser.events.empty():
            take(browser.events.get_nowait())
        return picture, page, worker if active else None
    finally:
        browser.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    page = os.path.abspath(parser.parse_args().page)
    server = devtools.PageServer(page)
    try:
        colds = [cold_load(server.url) for _ in range(COLD_LOADS)]
        browser = devtools.Browser()
        try:
            browser.command("Emulation.setDeviceMetricsOverride", {"width": 1280, "height": 720,
                                                                   "deviceScaleFactor": 1, "mobile": False})
            reloads = []
            for n in range(RELOADS + 1):
                browser.navigate(server.url, reload=n > 0)
                reloads.append(browser.wait_for(PICTURE, what="the opening picture"))
            reloads = reloads[1:]
            # Past the opening picture and the title to the main menu, then the keys.
            for _ in range(2):
                browser.wait_for("%s.waiting === 'timed'" % STATE)
                browser.key("Enter")
            browser.wait_for("window.zlatovrat.idle()")
            for key in KEYS:
                browser.key(key)
                browser.wait_for("window.zlatovrat.idle()", what="the game after " + key)
            # The last key's frame is displayed after the game's wait begins.
            count = len(KEYS) + 2
            updates = browser.wait_for("(u => u.length >= %d && u)(window.zlatovrat.timing().keyUpdates)" % count,
                                       what="the keys' frames")[2:]
            draws = browser.evaluate("window.zlatovrat.timing().keyDraws")[2:]
        finally:
            browser.close()
    finally:
        server.close()

    kb = lambda n: "%.0f KB" % (n / 1000)  # noqa: E731
    sizes = colds[0][1]
    total = sum(sizes.values())
    listed = lambda sizes: ", ".join("%s %s" % (f, kb(n)) for f, n in sorted(sizes.items(), key=lambda i: -i[1]))  # noqa
    print("cold start: %s transferred (goal <= %s): %s" % (kb(total), kb(GOAL_BYTES), listed(sizes)))
    worker = colds[0][2]
    if worker is None:
        print("  no service worker became active")
    else:
        loaded = {f: n for f, n in worker.items() if n >= 1000}  # not only headers (a 304)
        print("  then the service worker, to keep the page for offline play: %s more (%s; %d more from the "
              "HTTP cache or unchanged); in all %s" % (kb(sum(worker.values())), listed(loaded) or "nothing",
                                          len(worker) - len(loaded), kb(total + sum(worker.values()))))
    print("opening picture displayed after the navigation, cold loads from localhost: %s ms (goal <= %d ms); "
          "reloads: median %.0f ms over %d" % (", ".join("%.0f" % c[0] for c in colds), GOAL_PICTURE_MS,
                                                 statistics.median(reloads), RELOADS))
    print("key to the displayed frame, %d keys: median %.2f ms, 95th percentile %.2f ms, slowest %.2f ms "
          "(goal <= %.1f ms, one animation frame at 60 Hz)" % (
              len(updates), statistics.median(updates), sorted(updates)[int(0.95 * (len(updates) - 1))],
              max(updates), GOAL_KEY_MS))
    print("  %d of %d keys displayed within one frame; the game's own part, from the key to the drawn screen: "
          "median %.2f ms, slowest %.2f ms" % (sum(u <= GOAL_KEY_MS for u in updates), len(updates),
                                               statistics.median(draws), max(draws)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
