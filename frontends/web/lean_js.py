"""Copies the page's scripts for serving without what only their readers need: lines
that hold nothing but a // comment, and the indentation of the others. What is left
runs as written; the sources in frontends/web/page keep their comments.

    lean_js.py OUT-DIR SCRIPT...
"""

import os
import re
import sys

COMMENT_LINE = re.compile(r"^\s*//")


def lean(text):
    out = []
    in_template = False  # inside a `...` literal, whose lines are text, not code
    for line in text.splitlines():
        if not in_template and COMMENT_LINE.match(line):
            continue
        out.append(line if in_template else line.lstrip())
        # A backquote outside a string or a comment opens or closes a template literal;
        # the page's scripts keep backquotes to those.
        code = line.split("//")[0] if not in_template else line
        in_template ^= code.count("`") % 2 == 1
    return "\n".join(out) + "\n"


def main():
    out_dir, scripts = sys.argv[1], sys.argv[2:]
    os.makedirs(out_dir, exist_ok=True)
    for path in scripts:
        with open(path, encoding="utf-8") as f:
            text = lean(f.read())
        target = os.path.join(out_dir, os.path.basename(path))
        with open(target + ".new", "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(target + ".new", target)


if __name__ == "__main__":
    main()
