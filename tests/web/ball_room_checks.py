#!/usr/bin/python3
"""examples/ball_room's page in headless Chromium, played as a user would: Right held rolls the
ball into the crate on its right, where ObjectsCollide stops it; a click on the tall crate
picks it through ObjectAtPoint (the program prints "picked crate 2"); Escape ends it with
status 0, printing where the ball stopped (x 20…28, z 20: the crate's face at 35, the ball's
radius 7, whole frames' steps). The same as the install stage's run_ball_room.

Usage: ball_room_checks.py PAGE_DIR [--guard S]
Exit status 0 when every check passed; 1 with a FAIL line otherwise.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from browser import Failure  # noqa: E402
from example_checks import Drawn  # noqa: E402
from move_sprite_checks import ClickAt, Hold  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from web_checks import ConsoleErrors  # noqa: E402


def Check(session):
    session.Open()
    session.WaitForState("running")
    session.WaitFor("the room drawn", lambda: Drawn(session.CanvasPicture()), 30)
    entries = []

    def Printed(prefix):
        entries.extend(session.ConsoleEntries())
        return [t for level, t in entries if level == "INFO" and t.startswith(prefix)]
    Hold(session, Keys.ARROW_RIGHT, 2.5)
    # The tall crate's centre (−50, 15, 60) seen from (0, 40, −120).
    ClickAt(session, 209, 305)
    session.WaitFor("the click to pick the tall crate",
                    lambda: Printed("picked crate") == ["picked crate 2"], 30)
    print("click: picked the tall crate")
    session.EndWithEscape()
    said = session.WaitFor("the program to print where the ball stopped",
                           lambda: Printed("ball at"), 20)
    match = re.fullmatch(r"ball at (-?\d+) (-?\d+), stopped (\d+) times", said[0])
    if not match or not 20 <= int(match[1]) <= 28 or match[2] != "20" or int(match[3]) == 0:
        raise Failure("printed %r, want the ball stopped at the crate (x 20…28, z 20)" % said[0])
    errors = ConsoleErrors(entries)
    if errors:
        raise Failure("console errors:\n  " + "\n  ".join(errors))
    print("Right held: the ball stopped at the crate, x %s; Escape: status 0" % match[1])


def main():
    return browser.Main(Check)


if __name__ == "__main__":
    sys.exit(main())
