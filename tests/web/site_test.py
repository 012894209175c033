"""The served folder of the page holds only what the page loads, and every file but
index.html is named by its contents, so that a changed script can never be served
under the name of the one an old page expects:

- index.html and the files it names, and nothing else (no build files);
- each of those names carries the first 12 hex digits of the file's SHA-256;
- the program's own files (the wasm, its data) are found through the name map of
  index.html, which names every file; the icon is among them;
- beside index.html, and not named by their contents either (the browser asks for
  them by name), only the manifest, whose icons are served, and the service worker
  sw.js, which keeps every other served file.

    site_test.py --page SITE
"""

import argparse
import hashlib
import json
import os
import re
import sys

EXPECTED = {"index.html", "page.js", "screen.js", "reader.js", "storage.js", "lock.js", "archive.js", "zlatovrat.js",
            "zlatovrat.wasm", "zlatovrat.data", "DejaVuSansMono.woff2", "icon.svg",
            "touch.js"}
EXPECTED |= {"icon-192.png", "icon-512.png"}
UNVERSIONED = {"manifest.webmanifest", "sw.js"}


def check_unversioned(site, present, index):
    failures = ["%s is missing" % f for f in sorted(UNVERSIONED - present)]
    if failures:
        return failures
    with open(os.path.join(site, "manifest.webmanifest"), encoding="utf-8") as f:
        manifest = json.load(f)
    icons = {i["src"]: i["sizes"] for i in manifest.get("icons", [])}
    if sorted(icons.values()) != ["192x192", "512x512", "any"] or not set(icons) <= present:
        failures.append("the manifest's icons are %s" % icons)
    if manifest.get("display") != "fullscreen" or 'rel="manifest" href="manifest.webmanifest"' not in index:
        failures.append("index.html has no full-screen manifest")
    with open(os.path.join(site, "sw.js"), encoding="utf-8") as f:
        found = re.search(r"^const FILES = (\[.*\]);$", f.read(), re.M)
    cached = json.loads(found.group(1)) if found else []
    if sorted(cached) != sorted(present - {"sw.js"}):
        failures.append("sw.js keeps %s, not every other served file" % sorted(cached))
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True, help="the served folder of the page")
    site = parser.parse_args().page
    failures = []
    with open(os.path.join(site, "index.html"), encoding="utf-8") as f:
        index = f.read()
    found = re.search(r'<script id="zv-files" type="application/json">(.*?)</script>', index, re.S)
    names = json.loads(found.group(1)) if found else {}
    if set(names) | {"index.html"} != EXPECTED:
        failures.append("index.html names %s, not %s" % (sorted(names), sorted(EXPECTED - {"index.html"})))
    present = set(os.listdir(site))
    extra = present - set(names.values()) - {"index.html"} - UNVERSIONED
    if extra:
        failures.append("served beside the page: %s" % sorted(extra))
    for original, served in names.items():
        path = os.path.join(site, served)
        if not os.path.isfile(path):
            failures.append("%s (%s) is missing" % (served, original))
            continue
        with open(path, "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()[:12]
        stem, _, ext = original.partition(".")
        if served != "%s.%s.%s" % (stem, digest, ext):
            failures.append("%s is served as %s, not by its contents (%s)" % (original, served, digest))
        if original not in ("zlatovrat.wasm", "zlatovrat.data") and served not in index:
            failures.append("index.html does not load %s" % served)
    failures += check_unversioned(site, present, index)
    if not re.search(r'<link rel="icon" href="%s"' % re.escape(names.get("icon.svg", "?")), index):
        failures.append("index.html has no icon")
    if re.search(r"@[A-Za-z_.]+@", index):
        failures.append("index.html keeps a placeholder")
    for failure in failures:
        print("FAILED: " + failure)
    if not failures:
        print("the served folder holds index.html and %d files named by their contents" % len(names))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
