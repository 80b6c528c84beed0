#!/usr/bin/python3
"""examples/move_sprite's page in headless Chromium, driven as a player would with Selenium's
key and pointer actions: each held arrow moves the yellow sprite that way and only that way,
a click puts the magenta marker where it was made, Space takes it away, and Escape ends the
program with status 0, printing where the sprite was last seen. Distances are only bounded
below: how far a held key moves the sprite follows how long the machine let it be held.

Usage: move_sprite_checks.py PAGE_DIR [--guard S]
Exit status 0 when every check passed; 1 with a FAIL line otherwise.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from browser import Failure  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.actions.action_builder import ActionBuilder  # noqa: E402
from selenium.webdriver.common.actions.mouse_button import MouseButton  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from web_checks import ConsoleErrors  # noqa: E402

# The example's squares (examples/move_sprite.cpp): its sprite and its marker.
Sprite = (255, 220, 0)
Marker = (255, 0, 255)
Tolerance = 8  # per channel; flat colours through WebGL and the screenshot come out exact


def Box(picture, colour):
    """(width, height, left, top) of the pixels of this colour, or None when there are none."""
    mask = picture.point(lambda _: 0).convert("L")
    mask.putdata([255 if all(abs(a - b) <= Tolerance for a, b in zip(p, colour)) else 0
                  for p in picture.getdata()])
    box = mask.getbbox()
    return None if box is None else (box[2] - box[0], box[3] - box[1], box[0], box[1])


def SettledBox(session, colour, what):
    """The colour's box once two looks a fifth of a second apart agree (the last frames of a
    held key may still be on their way)."""
    last = []

    def Settled():
        now = Box(session.CanvasPicture(), colour)
        agreed = bool(last) and last[-1] == now
        last.append(now)
        time.sleep(0.2)
        return (now,) if agreed else None
    return session.WaitFor(what, Settled, 30)[0]


def Hold(session, key, seconds):
    ActionChains(session.driver).key_down(key).perform()
    time.sleep(seconds)
    ActionChains(session.driver).key_up(key).perform()


def ClickAt(session, x, y):
    """A left click at (x, y) CSS pixels from the canvas's corner."""
    left, top = session.Js("(() => { const r = canvas.getBoundingClientRect();"
                           " return [r.left, r.top]; })()")
    builder = ActionBuilder(session.driver)
    builder.pointer_action.move_to_location(int(left + x), int(top + y))
    builder.pointer_action.pointer_down(MouseButton.LEFT)
    builder.pointer_action.pointer_up(MouseButton.LEFT)
    builder.perform()


def Check(session):
    session.Open()
    session.WaitForState("running")
    size = session.Js("[canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight]")
    if size != [640, 480, 640, 480]:
        raise Failure("the canvas is %dx%d shown %dx%d, not 640x480 unscaled" % tuple(size))
    # 24x24, centred on the 640x480 picture.
    session.WaitFor("the sprite at its start",
                    lambda: Box(session.CanvasPicture(), Sprite) == (24, 24, 308, 228), 30)
    x, y = 308, 228

    # (key, seconds held, dx sign, dy sign, least distance): 240 pixels a second.
    for key, name, seconds, dx, dy, least in (
            (Keys.ARROW_RIGHT, "Right", 0.5, 1, 0, 24), (Keys.ARROW_DOWN, "Down", 0.5, 0, 1, 24),
            (Keys.ARROW_LEFT, "Left", 0.3, -1, 0, 12), (Keys.ARROW_UP, "Up", 0.3, 0, -1, 12)):
        Hold(session, key, seconds)
        box = SettledBox(session, Sprite, "the sprite to stop after %s" % name)
        if box is None or box[:2] != (24, 24):
            raise Failure("after %s held the sprite shows as %s, not a 24x24 square" % (name, box))
        moved = (box[2] - x, box[3] - y)
        along = moved[0] * dx + moved[1] * dy
        across = moved[1] if dx else moved[0]
        if along < least or across != 0:
            raise Failure("%s held moved the sprite by %s, want at least %d that way only"
                          % (name, moved, least))
        x, y = box[2], box[3]
        print("%s held: the sprite moved by %s" % (name, moved))

    ClickAt(session, 100, 400)
    session.WaitFor("the 12x12 marker centred on the click at (100, 400)",
                    lambda: Box(session.CanvasPicture(), Marker) == (12, 12, 94, 394), 30)
    ActionChains(session.driver).send_keys(Keys.SPACE).perform()
    session.WaitFor("Space to take the marker away",
                    lambda: Box(session.CanvasPicture(), Marker) is None, 30)
    print("click: the marker where it was made; Space: the marker gone")

    session.EndWithEscape()
    entries = []

    def Said():
        entries.extend(session.ConsoleEntries())
        return [t for level, t in entries if level == "INFO" and t.startswith("sprite at")]
    try:
        said = session.WaitFor("the program to print where the sprite ended", Said, 20)
    except Failure:
        said = []
    if said != ["sprite at %d %d" % (x, y)]:
        raise Failure("printed %s, want ['sprite at %d %d'] (where it was seen)" % (said, x, y))
    errors = ConsoleErrors(entries)
    if errors:
        raise Failure("console errors:\n  " + "\n  ".join(errors))
    print("Escape: ended with status 0, the sprite last at (%d, %d); no console errors" % (x, y))


def main():
    return browser.Main(Check)


if __name__ == "__main__":
    sys.exit(main())
