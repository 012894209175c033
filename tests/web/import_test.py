"""No upload changes a file of the player's without his yes, in headless Chromium:
hostile and broken archives are each refused with their own cause and leave the
player's files byte for byte as they were; a good one, after the page's question,
replaces them, and "Вернуть прежние" brings the previous bytes back; during a course
the page takes no archive.

    import_test.py --page SITE --replay ZLATOVRAT-REPLAY --data DATA-DIR
"""

import gzip
import io
import os
import subprocess
import sys
import tarfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402
from browser_test import (Failure, Session, export_files, game_dir, import_files, offer_archive,  # noqa: E402
                          open_page, page_test)


def member(name, data=b"", kind=tarfile.REGTYPE, link=""):
    info = tarfile.TarInfo(name)
    info.type, info.size, info.linkname, info.mode = kind, len(data), link, 0o644
    return info, data


def archive(*members):
    out = io.BytesIO()
    with tarfile.open(fileobj=out, mode="w", format=tarfile.USTAR_FORMAT) as tar:
        for info, data in members:
            tar.addfile(info, io.BytesIO(data) if info.isreg() else None)
    return out.getvalue()


def files_of(tar_bytes):
    with tarfile.open(fileobj=io.BytesIO(tar_bytes)) as tar:
        return {m.name: tar.extractfile(m).read() for m in tar.getmembers()}


def status(browser):
    return browser.evaluate("document.getElementById('status').textContent")


def exported(browser, scratch):
    _, data = export_files(browser, scratch)
    return files_of(data)


def replay_files(args, scratch):
    """The files of a game directory with two players in its catalogue, made by the
    replay runner: what a good archive brings."""
    game = game_dir(args.data, os.path.join(scratch, "other"))
    script = os.path.join(scratch, "other.txt")
    with open(script, "w", encoding="utf-8") as f:
        f.write("{Enter}{Enter}Анна{Enter}{Esc}{Esc}{Enter}Борис{Enter}{Esc}{Esc}")
    subprocess.run([args.replay, script], cwd=game, capture_output=True, timeout=60)
    out = {}
    for name in ("PLAYER.DAT", "rnd.rnd", "SESSION.VAR"):
        with open(os.path.join(game, name), "rb") as f:
            out[name] = f.read()
    return out


def run(args, scratch, server):
    browser = devtools.Browser()
    try:
        open_page(browser, server.url)
        s = Session(browser, "the player's own files")
        s.start()
        s.step("main menu")
        s.step("name entry", "{Enter}")
        s.step("catalogue", "Жора{Enter}")
        s.step("main menu again", "{Esc}{Esc}")
        browser.wait_for("window.zlatovrat.persisted()", what="the files to be written back")
        before = exported(browser, scratch)
        if "PLAYER.DAT" not in before:
            raise Failure("no catalogue to keep: %s" % sorted(before))
        good = archive(*(member(n, d) for n, d in sorted(before.items())))

        large = os.path.join(scratch, "large.tar")
        with open(large, "wb") as f:
            f.truncate(100 * 1024 * 1024)
        hostile = [
            ("a good export cut at 3000 bytes", good[:3000], "архив обрезан"),
            ("names outside the game directory",
             archive(member("../x", b"x"), member("/etc/x", b"x"), member("rnd.rnd", b"\1\0\1\0")), "лишний файл ../x"),
            ("PLAYER.DAT as a symbolic link",
             archive(member("PLAYER.DAT", kind=tarfile.SYMTYPE, link="/etc/passwd"),
                     member("SESSION.VAR", before.get("SESSION.VAR", b"\0" * 32))), "PLAYER.DAT — не обычный файл"),
            ("PLAYER.DAT as a directory",
             archive(member("PLAYER.DAT", kind=tarfile.DIRTYPE), member("rnd.rnd", b"\1\0\1\0")),
             "PLAYER.DAT — не обычный файл"),
            ("a saved course too large", archive(member("ZLAT1.SAV", b"\0" * 6996)), "файл ZLAT1.SAV слишком велик"),
            ("no tar at all", "просто текст\n".encode() * 20, "не архив tar"),
            ("an empty file", b"", "не архив tar"),
            ("a gzipped archive", gzip.compress(good), "gzip: распакуйте сначала"),
            ("an archive without player files", archive(member("notes.txt", b"x")), "лишний файл notes.txt"),
            ("100 MB", large, "слишком велик"),
        ]
        for what, data, cause in hostile:
            if isinstance(data, bytes):
                path = os.path.join(scratch, "upload.tar")
                with open(path, "wb") as f:
                    f.write(data)
            else:
                path = data
            # As a person does it: the focus on the button, not on the screen.
            browser.evaluate("document.getElementById('import').focus()")
            offer_archive(browser, path)
            said = browser.wait_for("(t => t.startsWith('Архив не принят') && t)(document.getElementById('status')"
                                    ".textContent)", what="the refusal of " + what)
            if cause not in said:
                raise Failure("%s: the page said %r, not the cause %r" % (what, said, cause))
            if browser.evaluate("document.getElementById('ask').open"):
                raise Failure("%s: the page asked about an archive it refused" % what)
            browser.evaluate("document.getElementById('status').textContent = ''")
        if exported(browser, scratch) != before:
            raise Failure("a refused archive changed the player's files")
        print("%d broken and hostile archives refused, each with its cause; the files as before" % len(hostile))

        # The archive of a folder, as tar makes it of the game directory, is good: the
        # page lists what changes, and replaces the files only after the yes.
        other = replay_files(args, scratch)
        path = os.path.join(scratch, "zlatovrat-folder.tar")
        with open(path, "wb") as f:
            f.write(archive(member("zlatovrat/", kind=tarfile.DIRTYPE),
                            *(member("zlatovrat/" + n, d) for n, d in sorted(other.items()))))
        offer_archive(browser, path)
        browser.wait_for("document.getElementById('ask').open", what="the question before the import")
        browser.evaluate("document.getElementById('ask').close('no')")
        browser.wait_for("document.getElementById('status').textContent.includes('остались прежними')",
                         what="the answer no")
        if exported(browser, scratch) != before:
            raise Failure("an archive the player said no to changed his files")
        changes = import_files(browser, path)
        if not any(c.startswith("PLAYER.DAT") and "заменится" in c for c in changes):
            raise Failure("the question does not say that PLAYER.DAT is replaced: %s" % changes)
        browser.wait_for("window.zlatovrat.state().storage === 'kept'", what="the page after the import")
        now = exported(browser, scratch)
        if now != other:
            raise Failure("after the import the files are %s, not the archive's" % sorted(now))

        # One action brings the previous files back.
        browser.wait_for("!document.getElementById('undo').hidden", what="the undo button")
        browser.drain_events()
        browser.evaluate("document.getElementById('undo').click()")
        browser.wait_event("Page.loadEventFired")
        browser.wait_for("window.zlatovrat.state().storage === 'kept'", what="the page after the undo")
        if exported(browser, scratch) != before:
            raise Failure("the undo did not bring the previous files back")
        print("a good archive replaced the files after the yes; the undo brought them back")

        # During a course the page takes no archive.
        s = Session(browser, "a course")
        s.start()
        s.step("main menu")
        s.step("catalogue", "{Home}{Enter}")
        s.step("starting status", "{Enter}")
        s.step("in the course", "{Home}{Enter}", cut=True)
        browser.wait_for("window.zlatovrat.state().inCourse", what="the course")
        path = os.path.join(scratch, "upload.tar")
        with open(path, "wb") as f:
            f.write(good)
        browser.evaluate("document.getElementById('import').click()")
        said = browser.wait_for("(t => t.includes('вне курса') && t)(document.getElementById('status').textContent)",
                                what="the refusal during a course")
        print("during a course: %s" % said)
    finally:
        browser.close()


if __name__ == "__main__":
    sys.exit(page_test(run, "no archive changed a file without the player's yes", "zv-web-import-"))
