#!/usr/bin/python3
"""page_check.cpp's page in headless Chromium: its own checks of the window's ranges pass on
the web, the canvas shows every colour where it was drawn (page_picture.py), Escape ends it
with status 0, and the console holds no errors.

Usage: page_checks.py WEB_BUILD_DIR [--guard S]
  Makes WEB_BUILD_DIR/page-bundle from the program (WEB_BUILD_DIR/tests/web/kit-page-check.*)
  and the kit's own page, which loads it in place of display-test.js.
Exit status 0 when every check passed; 1 with a FAIL line otherwise.
"""

import argparse
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import page_picture  # noqa: E402
import web_checks  # noqa: E402
from browser import Failure  # noqa: E402

Program = "kit-page-check"


def MakeBundle(build):
    bundle = os.path.join(build, "page-bundle")
    shutil.rmtree(bundle, ignore_errors=True)
    os.makedirs(bundle)
    with open(os.path.join(browser.Root, "platform", "system", "web", "index.html")) as f:
        page = f.read()
    if "'display-test.js'" not in page:
        raise Failure("index.html no longer loads 'display-test.js'")
    with open(os.path.join(bundle, "index.html"), "w") as f:
        f.write(page.replace("'display-test.js'", "'%s.js'" % Program))
    for suffix in (".js", ".wasm", ".worker.js"):
        built = os.path.join(build, "tests", "web", Program + suffix)
        if suffix != ".worker.js" or os.path.exists(built):
            shutil.copy(built, bundle)
    return bundle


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

    web_checks.EndWithEscape(session)
    errors = web_checks.ConsoleErrors(console + session.ConsoleEntries())
    if errors:
        raise Failure("console errors:\n  " + "\n  ".join(errors))
    print("Escape: ended with status 0; no console errors")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--guard", type=float, default=60, help="every wait's hang guard")
    args = parser.parse_args()

    def Checks():
        with browser.Session(MakeBundle(args.build), isolation=True, guard=args.guard) as session:
            Check(session)
    return browser.Verdict(Checks)


if __name__ == "__main__":
    sys.exit(main())
