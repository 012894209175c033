"""The page keeps what the player has, in headless Chromium against the replay runner:

- a course survives the page going away: reloaded after a purchase, and the browser
  killed in a restored course and started again on its profile, the page finds the
  course saved as a hang-up saves it in the terminal, and restores it; every screen as
  the replay runner's for the same keys with "Выход" and saving where the page went;
- storage faults are the game's file errors: with a quota that takes the catalogue but
  not a course, the page says so, saving shows the game's own window and the game goes
  on; with a quota that takes nothing, the page says so and the game reaches its menu;
- one tab plays, also where the browser lacks Web Locks (a plain-HTTP host name): a
  second tab waits while the first plays, reloads and adds a player, then takes over
  once the first is closed; the files are those of one program playing both parts;
- the files an earlier version of the page kept are taken over by this one;
- Shift+Tab leaves the screen for the page's controls.

    keeps_test.py --page SITE --replay ZLATOVRAT-REPLAY --data DATA-DIR
"""

import io
import json
import os
import sys
import tarfile
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402
from browser_test import (STATE, Failure, Session, check_export, export_files, game_dir,  # noqa: E402
                          open_page, page_test)

# From the week menu: "Выход", yes, save, and the key that ends the history screen;
# what the replay runner types where the page went away.
LEAVE_WITH_SAVING = "{Esc}yyx"


def compare_as_if_left(s, args, game):
    """Once the page has written everything back, the session against the replay runner
    typing "Выход" and saving where the page is about to go."""
    s.browser.wait_for("window.zlatovrat.persisted()", what="the files to be written back")
    s.script += LEAVE_WITH_SAVING
    s.compare(args.replay, game)


def new_course(s):
    """From the main menu to the week menu after a purchase, for a new player."""
    s.step("name entry", "{Enter}")
    s.step("name typed", "Жора")
    s.step("catalogue", "{Enter}")
    s.step("starting status", "{Home}{Enter}")
    s.step("journal of week 14", "{Enter}")
    s.step("week menu", "{Esc}x")
    s.step("prices to buy", "{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Enter}")
    s.step("quantity", "{Down}{Enter}")
    s.step("purchase report", "100{Enter}")
    s.step("after buying", "{Enter}")


def restore(s, what):
    """From the main menu into the restored course's week menu."""
    s.step("main menu, " + what)
    if "Вызов сохраненной игры" not in "".join(s.steps[-1][2]["text"]):
        raise Failure("%s: no main menu" % what)
    s.step("restore chooser, " + what, "{Down}{Enter}")
    s.step("restored course, " + what, "{Enter}x", cut=True)


def course_survives(args, scratch, server):
    game = game_dir(args.data, os.path.join(scratch, "game"))
    profile = tempfile.mkdtemp(prefix="zv-profile-", dir=scratch)
    browser = devtools.Browser(profile=profile)
    try:
        open_page(browser, server.url)
        s = Session(browser, "a purchase, then a reload")
        s.start()
        s.step("main menu")
        new_course(s)
        compare_as_if_left(s, args, game)

        # The reload: the course is found saved, and restored as the replay's.
        browser.navigate(server.url, reload=True)
        s = Session(browser, "reloaded")
        s.start()
        restore(s, "after the reload")
        s.step("a quick week change", "{Down}{Enter}")
        browser.wait_for("window.zlatovrat.persisted()", what="the files to be written back")
        if not browser.evaluate(STATE)["inCourse"]:
            raise Failure("reloaded: the restored course is not in progress")
        # The first saved course asked the browser to keep the files; where it may still
        # drop them, the page says so.
        if not browser.evaluate("navigator.storage.persisted()"):
            note = browser.evaluate("document.getElementById('status').textContent")
            if "может удалить" not in note:
                raise Failure("the browser may drop the files and the page does not say so (%r)" % note)
        compare_as_if_left(s, args, game)

        # The browser killed in the restored course: the course that the restore gave
        # up is saved again.
        browser.proc.kill()
        browser.close()
        browser = devtools.Browser(profile=profile)
        open_page(browser, server.url)
        s = Session(browser, "the browser killed and started again")
        s.start()
        restore(s, "after the kill")
        compare_as_if_left(s, args, game)

        # And a reload in that restored course.
        browser.navigate(server.url, reload=True)
        s = Session(browser, "a restored course reloaded")
        s.start()
        restore(s, "after the second reload")
        s.compare(args.replay, game)
        print("a reload and a killed browser lost nothing of the course")
    finally:
        browser.close()


def set_room(browser, origin, room):
    """A quota that leaves room bytes beside what the origin already holds: the service
    worker's copy of the page, which is kept once it is active."""
    browser.wait_for("navigator.serviceWorker.ready.then(() => true)", what="the service worker")
    usage = browser.command("Storage.getUsageAndQuota", {"origin": origin})["usage"]
    browser.command("Storage.overrideQuotaForOrigin", {"origin": origin, "quotaSize": usage + room})


def storage_faults(args, scratch, server):
    origin = server.url.rstrip("/")
    # A quota that takes the catalogue but not a course (the first write the browser
    # checks it against is the first of the session: it is set before that).
    browser = devtools.Browser()
    try:
        open_page(browser, server.url)
        browser.wait_for("(s => s.waiting === 'timed' && s.videoMode === 4)(%s)" % STATE, what="the opening picture")
        set_room(browser, origin, 6000)
        s = Session(browser, "a quota too small for a save")
        s.start()
        s.step("main menu")
        new_course(s)
        s.step("asked to leave", "{Esc}y")
        s.step("asked to save", "y")
        text = "\n".join(s.steps[-1][2]["text"])
        if "Увы! Нет места на диске" not in text:
            raise Failure("a full storage: no message window\n" + text)
        if "не принял" not in browser.evaluate("document.getElementById('warning').textContent"):
            raise Failure("a full storage: the page says nothing")
        s.step("the week menu again", "x")
        if "Выход из текущего курса игры" not in "\n".join(s.steps[-1][2]["text"]):
            raise Failure("after the message, no week menu:\n" + "\n".join(s.steps[-1][2]["text"]))
        if not browser.evaluate("window.zlatovrat.state().inCourse"):
            raise Failure("a full storage ended the course")
        print("a save that the storage refused showed the game's window; the course went on")
    finally:
        browser.close()

    # A quota that takes nothing from the first start on: the page says so, and the
    # game plays on in memory.
    browser = devtools.Browser()
    try:
        open_page(browser, server.url)
        browser.wait_for("(s => s.waiting === 'timed' && s.videoMode === 4)(%s)" % STATE, what="the opening picture")
        set_room(browser, origin, 1)
        s = Session(browser, "no room at all")
        s.start()
        s.step("main menu")
        if "Вызов сохраненной игры" not in "".join(s.steps[-1][2]["text"]):
            raise Failure("no room: the game did not reach its menu\n" + "\n".join(s.steps[-1][2]["text"]))
        warning = browser.evaluate("(w => w.hidden ? '' : w.textContent)(document.getElementById('warning'))")
        if "не принял" not in warning:
            raise Failure("no room: the page says nothing (%r)" % warning)
        s.step("name entry", "{Enter}")
        print("with no room the page said so and the game reached its menu")
    finally:
        browser.close()


def one_tab_plays(args, scratch, server):
    game = game_dir(args.data, os.path.join(scratch, "tabs"))
    port = server.url.rstrip("/").rsplit(":", 1)[1]
    url = "http://zv.test:%s/" % port
    browser = devtools.Browser(args=["--host-resolver-rules=MAP zv.test 127.0.0.1"])
    playing = "(s => ['key', 'timed', 'busy'].includes(s.waiting))(%s)" % STATE

    def never_both(where):
        if browser.evaluate(playing) and browser.evaluate(playing, session=second):
            raise Failure("two tabs play at once (%s)" % where)

    try:
        open_page(browser, url)
        first = Session(browser, "the first tab")
        first.start()
        if browser.evaluate(STATE)["lock"] != "lease":
            raise Failure("zv.test: the page has Web Locks; the test does not try the lease")
        first.step("main menu")
        tab, second = browser.open_tab(url)
        browser.wait_for("window.zlatovrat && window.zlatovrat.state().waiting === 'locked-out'", session=second,
                         what="the second tab to wait")
        first.step("name entry", "{Enter}")
        first.step("catalogue", "Анна{Enter}")
        never_both("a player added in the first tab")
        browser.wait_for("window.zlatovrat.persisted()", what="the files to be written back")
        first.compare(args.replay, game)

        # The reload keeps the game in the first tab.
        browser.navigate(url, reload=True)
        again = Session(browser, "the first tab reloaded")
        again.start()
        again.step("main menu")
        never_both("the first tab reloaded")
        if browser.evaluate(STATE, session=second)["waiting"] != "locked-out":
            raise Failure("the reload handed the game to the second tab")
        again.compare(args.replay, game)

        # Closed, it hands the game to the second tab, which sees the first one's player.
        browser.close_tab(browser.target)
        browser.target, browser.session = tab, second
        browser.wait_for("window.zlatovrat.state().waiting === 'timed'", what="the second tab to start", timeout=30)
        taken = Session(browser, "the second tab")
        taken.start()
        taken.step("main menu")
        taken.step("name entry", "{Enter}")
        taken.step("catalogue", "Борис{Enter}")
        browser.wait_for("window.zlatovrat.persisted()", what="the files to be written back")
        taken.compare(args.replay, game)
        check_export(export_files(browser, scratch)[1], game)
        print("one tab played at a time on a host without Web Locks; a reload kept the game in its tab")
    finally:
        browser.close()


OLD_STORAGE = """new Promise((resolve, reject) => {
  const open = indexedDB.open('/zlatovrat', 21);
  open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA');
  open.onsuccess = () => {
    const tx = open.result.transaction('FILE_DATA', 'readwrite');
    for (const [name, bytes] of Object.entries(%s))
      tx.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 33206, contents: new Uint8Array(bytes)},
                                      '/zlatovrat/' + name);
    tx.oncomplete = () => { open.result.close(); resolve(true); };
    tx.onerror = () => reject(tx.error);
  };
  open.onerror = () => reject(open.error);
})"""


def earlier_version_files(scratch, server):
    """The files an earlier version of the page kept (the whole directory in Emscripten's
    IDBFS) are the player's after the update."""
    browser = devtools.Browser()
    try:
        open_page(browser, server.url)
        s = Session(browser, "an earlier version's player")
        s.start()
        s.step("main menu")
        s.step("name entry", "{Enter}")
        s.step("catalogue", "Анна{Enter}")
        browser.wait_for("window.zlatovrat.persisted()", what="the files to be written back")
        _, archive = export_files(browser, scratch)
    finally:
        browser.close()
    with tarfile.open(fileobj=io.BytesIO(archive)) as tar:
        files = {m.name: list(tar.extractfile(m).read()) for m in tar.getmembers()}
    browser = devtools.Browser()
    try:
        browser.navigate(server.url + "no-such-file")  # the page's origin, without the page
        browser.evaluate(OLD_STORAGE % json.dumps(files))
        open_page(browser, server.url)
        s = Session(browser, "after the update")
        s.start()
        s.step("main menu")
        if "Анна" not in "".join(s.steps[-1][2]["text"]):
            raise Failure("after the update the catalogue lacks the earlier version's player:\n"
                          + "\n".join(s.steps[-1][2]["text"]))
        _, archive = export_files(browser, scratch)
        with tarfile.open(fileobj=io.BytesIO(archive)) as tar:
            now = {m.name: list(tar.extractfile(m).read()) for m in tar.getmembers()}
        if now.get("PLAYER.DAT") != files["PLAYER.DAT"]:
            raise Failure("after the update PLAYER.DAT is not the earlier version's")
        print("the files an earlier version of the page kept are the player's after the update")
    finally:
        browser.close()


def shift_tab_leaves(server):
    browser = devtools.Browser()
    try:
        open_page(browser, server.url)
        browser.wait_for("(s => s.waiting === 'timed' || s.waiting === 'key')(%s)" % STATE, what="the game")
        browser.evaluate("document.getElementById('screen').focus()")
        browser.command("Input.dispatchKeyEvent", {"type": "rawKeyDown", "key": "Tab", "code": "Tab",
                                                   "windowsVirtualKeyCode": 9, "modifiers": 8})
        browser.command("Input.dispatchKeyEvent", {"type": "keyUp", "key": "Tab", "code": "Tab",
                                                   "windowsVirtualKeyCode": 9, "modifiers": 8})
        focused = browser.wait_for("document.activeElement && document.activeElement.id !== 'screen' && "
                                   "document.activeElement.tagName", what="the focus to leave the screen")
        if focused != "BUTTON":
            raise Failure("Shift+Tab took the focus to %s" % focused)
        if browser.evaluate(STATE)["keysWaiting"]:
            raise Failure("Shift+Tab went to the game")
        hint = browser.evaluate("document.getElementById('status').textContent")
        if "Shift+Tab" not in hint:
            raise Failure("the page does not say how to leave the screen (%r)" % hint)
        print("Shift+Tab left the screen for the page's buttons")
    finally:
        browser.close()


def run(args, scratch, server):
    course_survives(args, scratch, server)
    storage_faults(args, scratch, server)
    one_tab_plays(args, scratch, server)
    earlier_version_files(scratch, server)
    shift_tab_leaves(server)


if __name__ == "__main__":
    sys.exit(page_test(run, "the page kept what the player has", "zv-web-keeps-"))
