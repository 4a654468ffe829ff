#!/usr/bin/env python3
"""Fails naming every test that sends keys or depends on the input focus outside the suites that run
alone.

The X input focus belongs to the whole display, and the window tests share one display: a key
handled through a shortcut or an active window reaches a test's window only while it holds the
focus, which a window of a test running beside it may take at any moment. Such tests run alone
(RUN_SERIAL, cmake/VeltraLayer.cmake) when their suite's or their own name holds "InputFocus" (or
"UnderAWindowManager"). Text typed into an edit by the test kit (TModalRun::Fill) goes to the edit
itself, whichever window is active, and is no such key.

usage: check-serial-input-tests.py <source dir>
"""

import pathlib
import re
import sys

# What sends a key to a window, makes a window active or asks which widget of the display holds the
# focus. (A window's own focus widget, QWidget::focusWidget, is the window's affair.)
KEYS_OR_FOCUS = re.compile(
    r"QTest::key(Click|Clicks|Press|Release|Event|Sequence)\b|\bQKeyEvent\b|\.Key\(|activateWindow\(|"
    r"qWaitForWindowActive|hasFocus\(|QApplication::focusWidget|QApplication::activeWindow")
TEST = re.compile(r"^[ \t]*TEST(?:_F|_P)?\(\s*(\w+)\s*,\s*(\w+)", re.M)
# A function defined at the outermost level of a test source, by the line that opens it.
FUNCTION = re.compile(r"^[A-Za-z_][\w:<>,*& \t]*?\b(\w+)\s*\([^;{}]*\)\s*(?:const\s*)?\{", re.M)
SERIAL = ("InputFocus", "UnderAWindowManager")


def block_end(text, start):
    """The end of the brace block that opens at or after start (strings and comments are few enough
    in tests not to unbalance it)."""
    depth = 0
    for i in range(text.index("{", start), len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return i + 1
    return len(text)


def offenders(path):
    """The tests of one source that send keys or use the focus outside a serial suite: themselves,
    or through a function of the source that does."""
    text = path.read_text(encoding="utf-8", errors="replace")
    tests = [(m, block_end(text, m.end())) for m in TEST.finditer(text)]
    inside = [(m.start(), end) for m, end in tests]
    helpers = set()
    for f in FUNCTION.finditer(text):
        if any(a <= f.start() < b for a, b in inside):
            continue
        if KEYS_OR_FOCUS.search(text, f.start(), block_end(text, f.start())):
            helpers.add(f.group(1))
    uses = KEYS_OR_FOCUS.pattern + "".join(rf"|\b{re.escape(h)}\(" for h in sorted(helpers))
    found = []
    for test, end in tests:
        name = f"{test.group(1)}.{test.group(2)}"
        if any(s in name for s in SERIAL):
            continue
        calls = sorted({m.group(0) for m in re.finditer(uses, text[test.start():end])})
        if calls:
            line = text.count("\n", 0, test.start()) + 1
            found.append(f"{path}:{line}: {name} uses {', '.join(calls)}")
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    root = pathlib.Path(sys.argv[1])
    sources = sorted(p for p in root.glob("**/tests/**/*.cpp") if "build" not in p.relative_to(root).parts[:1])
    found = [o for p in sources for o in offenders(p)]
    for o in found:
        print(o)
    if found:
        print(f"{len(found)} tests send keys or use the input focus beside other tests: name their suites "
              f"*InputFocus*", file=sys.stderr)
        return 1
    print(f"{len(sources)} test sources: every test that sends keys or uses the input focus runs alone")
    return 0


if __name__ == "__main__":
    sys.exit(main())
