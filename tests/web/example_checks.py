#!/usr/bin/python3
"""Pages of programs built on the installed web kit (examples/ under emcmake), each in headless
Chromium: it starts running, its canvas shows more than one colour (at least one pixel in a
thousand differs from the commonest: a lone 24-pixel sprite is enough, a blank canvas is not),
Escape ends it with status 0 and the page says so, and its console holds no errors.

Usage: example_checks.py PAGE_DIR... [--guard S]
Exit status 0 when every page passed; 1 with a FAIL line otherwise.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from browser import Failure  # noqa: E402
from web_checks import ConsoleErrors  # noqa: E402


def Drawn(picture):
    """True when at least one pixel in a thousand is not the picture's commonest colour."""
    total = picture.width * picture.height
    commonest = max(picture.getcolors(total))[0]
    return total - commonest >= total // 1000


def CheckEnds(session, name):
    """Escape ends the program with status 0, the page says so, and the console is clean."""
    session.PressEscape()
    status = session.WaitForState("ended")
    if status.get("exitStatus") != 0:
        raise Failure("%s: exit status %s after Escape, want 0" % (name, status.get("exitStatus")))
    line = session.Js("document.getElementById('status').textContent").strip()
    if not line.endswith("has ended (status 0)."):
        raise Failure("%s: #status says %r after Escape" % (name, line))
    errors = ConsoleErrors(session.ConsoleEntries())
    if errors:
        raise Failure("%s: console errors:\n  %s" % (name, "\n  ".join(errors)))


def CheckPage(folder, guard):
    name = os.path.basename(os.path.normpath(folder))
    with browser.Session(folder, guard=guard) as session:
        session.Open()
        session.WaitForState("running")
        session.WaitFor("%s: a canvas showing more than one colour" % name,
                        lambda: Drawn(session.CanvasPicture()), 20)
        CheckEnds(session, name)
    print("%s: drew, ended by Escape with status 0, no console errors" % name)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("pages", nargs="+")
    parser.add_argument("--guard", type=float, default=60, help="every wait's hang guard")
    args = parser.parse_args()

    def Checks():
        for folder in args.pages:
            CheckPage(folder, args.guard)
    return browser.Verdict(Checks)


if __name__ == "__main__":
    sys.exit(main())
