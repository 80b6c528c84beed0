#!/usr/bin/python3
"""page_check.cpp's page in headless Chromium: its own checks of the window's ranges pass on
the web, the canvas shows every colour where it was drawn (page_picture.py), Escape ends it
with status 0, and the console holds no errors.

Usage: page_checks.py PAGE_DIR [--guard S]
  PAGE_DIR: the program's page folder, which the web build makes (kit_add_web_page):
  WEB_BUILD_DIR/tests/web/kit-page-check-page.
Exit status 0 when every check passed; 1 with a FAIL line otherwise.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import page_picture  # noqa: E402
import web_checks  # noqa: E402
from browser import Failure  # noqa: E402

def Check(session):
    session.Open()
    console = []

    def Ran():
        console.extend(session.ConsoleEntries())
        return [text for _, text in console if re.fullmatch(r"page-check: \d+ checks run, \d+ failed", text)]
    ran = session.WaitFor("the page's own checks to run", Ran)[0]
    failed = [text for _, text in console if "page-check: FAIL" in text]
    if failed or not ran.endswith(" 0 failed"):
        raise Failure("the page's own checks:\n  " + "\n  ".join(failed))
    print(ran)
    session.WaitForState("running")

    problems = []

    def ColoursShown():
        problems[:] = page_picture.Problems(session.CanvasPicture())
        return not problems
    try:
        session.WaitFor("the colours on the canvas", ColoursShown, 20)
    except Failure:
        raise Failure("the canvas does not show the colours drawn:\n  " + "\n  ".join(problems))
    print("colours: red, green and blue where drawn, through dots, tints, a grabbed image, "
          "a blend and two lit boxes")

    session.EndWithEscape()
    errors = web_checks.ConsoleErrors(console + session.ConsoleEntries())
    if errors:
        raise Failure("console errors:\n  " + "\n  ".join(errors))
    print("Escape: ended with status 0; no console errors")


def main():
    return browser.Main(Check, isolation=True)


if __name__ == "__main__":
    sys.exit(main())
