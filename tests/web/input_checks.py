#!/usr/bin/python3
"""The keyboard and mouse on the web, in headless Chromium: tests/input/input_probe built for
the web (a program on the kit that prints what it reads, one line per event; the page's
standard output is its console) driven with Selenium's key, pointer and wheel actions on its
canvas. The canvas is shown at twice the probe's 320x240 picture, so the pointer is read
through the page's scaling; a drag that leaves the canvas is clamped to the picture.

Usage: input_checks.py PROBE_BUNDLE_DIR [--guard S]
Exit status 0 when every check passed; 1 with a FAIL line otherwise.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from browser import Failure  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.actions.action_builder import ActionBuilder  # noqa: E402
from selenium.webdriver.common.actions.mouse_button import MouseButton  # noqa: E402
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402


class Probe:
    """The probe's printed lines, read from the console as they come."""

    def __init__(self, session):
        self.session = session
        self.lines = []
        self.read = 0

    def Collect(self):
        for level, text in self.session.ConsoleEntries():
            if level == "SEVERE" and not browser.HarmlessConsole.search(text):
                raise Failure("console error: %s" % text)
            if level == "INFO":
                self.lines.extend(text.splitlines())

    def Expect(self, *want):
        """Each line is among those printed since the last Expect, in any order (the probe
        prints a frame's keys in kit.h's order, then its text)."""
        def Printed():
            self.Collect()
            new = self.lines[self.read:]
            return all(line in new for line in want)
        try:
            self.session.WaitFor("the probe to print %s" % (want,), Printed, 20)
        except Failure:
            raise Failure("the probe printed %s, not all of %s"
                          % (self.lines[self.read:], list(want)))
        self.read = len(self.lines)


def MoveTo(session, x, y):
    """The pointer to (x, y) CSS pixels from the canvas's corner."""
    left, top = session.Js("(() => { const r = canvas.getBoundingClientRect();"
                           " return [r.left, r.top]; })()")
    builder = ActionBuilder(session.driver)
    builder.pointer_action.move_to_location(int(left + x), int(top + y))
    builder.perform()


def Press(session, button):
    builder = ActionBuilder(session.driver)
    builder.pointer_action.pointer_down(button)
    builder.pointer_action.pointer_up(button)
    builder.perform()


def Check(session):
    session.Open()
    session.WaitForState("running")
    probe = Probe(session)
    probe.Expect("ready")
    # The picture stretched over a canvas shown twice its size.
    session.Js("(() => { canvas.style.width = '640px'; canvas.style.height = '480px';"
               " return true; })()")
    size = session.Js("[canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight]")
    if size != [320, 240, 640, 480]:
        raise Failure("the canvas is %dx%d shown %dx%d, not 320x240 shown 640x480" % tuple(size))

    # ---- Keys by place, text from the key
    chain = ActionChains(session.driver)
    chain.send_keys("a").perform()
    probe.Expect("down KeyA", "typed U+0061", "up KeyA")
    ActionChains(session.driver).key_down(Keys.SHIFT).send_keys("a").key_up(Keys.SHIFT).perform()
    probe.Expect("down ShiftLeft", "down KeyA", "typed U+0041", "up KeyA", "up ShiftLeft")
    ActionChains(session.driver).send_keys("\u00e9\u20ac").perform()
    probe.Expect("typed U+00E9", "typed U+20AC")
    # WebDriver's RETURN is the main block's Enter (its ENTER is the keypad's).
    ActionChains(session.driver).send_keys(Keys.ARROW_LEFT, Keys.SPACE, Keys.RETURN, "7").perform()
    probe.Expect("down ArrowLeft", "down Space", "typed U+0020", "down Enter", "down Digit7",
                 "typed U+0037")
    print("keys: by their code, typed text with Shift and outside ASCII from their key")

    # ---- The pointer through the page's scaling, the buttons, the wheel
    MoveTo(session, 100, 50)
    probe.Expect("mouse 50 25")
    MoveTo(session, 639, 479)
    probe.Expect("mouse 319 239")
    MoveTo(session, 3, 5)
    probe.Expect("mouse 1 2")
    Press(session, MouseButton.LEFT)
    probe.Expect("button 1 down", "button 1 up")
    Press(session, MouseButton.RIGHT)
    probe.Expect("button 2 down", "button 2 up")
    Press(session, MouseButton.MIDDLE)
    probe.Expect("button 3 down", "button 3 up")
    over = ScrollOrigin.from_element(session.Canvas())
    ActionChains(session.driver).scroll_from_origin(over, 0, -100).perform()  # away from the user
    probe.Expect("wheel 1")
    ActionChains(session.driver).scroll_from_origin(over, 0, 100).perform()
    probe.Expect("wheel -1")
    # A drag that leaves the canvas is clamped to the picture, and lets go outside it.
    MoveTo(session, 20, 20)
    builder = ActionBuilder(session.driver)
    builder.pointer_action.pointer_down(MouseButton.LEFT)
    builder.perform()
    probe.Expect("mouse 10 10", "button 1 down")
    MoveTo(session, 700, 600)
    probe.Expect("mouse 319 239")
    builder = ActionBuilder(session.driver)
    builder.pointer_action.pointer_up(MouseButton.LEFT)
    builder.perform()
    probe.Expect("button 1 up")
    print("mouse: scaled 2x and clamped, three buttons, wheel both ways")

    # ---- Focus lost while a key is held: the window's blur releases it
    ActionChains(session.driver).key_down(Keys.SHIFT).perform()
    probe.Expect("down ShiftLeft")
    session.Js("window.dispatchEvent(new FocusEvent('blur'))")
    probe.Expect("up ShiftLeft")
    ActionChains(session.driver).key_up(Keys.SHIFT).perform()
    print("blur: the held key released")

    session.EndWithEscape()
    probe.Expect("end")
    print("Escape: ended with status 0")


def main():
    return browser.Main(Check, isolation=True)


if __name__ == "__main__":
    sys.exit(main())
