#!/usr/bin/python3
"""The window on the web, in headless Chromium at a device scale factor of 2: the input probe
(tests/input/input_probe, 320x240) drawn at the screen's real pixels, its canvas's backing store
twice its CSS size, and the pointer mapped through both; fullscreen asked for without a key or
click taken at the next click, the canvas then the screen's pixels with the picture letterboxed
and the pointer mapped through that; the browser leaving fullscreen by itself read from the
next frame with the program going on; Escape in fullscreen the browser's, outside it the end.

Usage: window_checks.py PROBE_BUNDLE_DIR [--guard S]
Exit status 0 when every check passed; 1 with a FAIL line otherwise.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from browser import Failure  # noqa: E402
from input_checks import MoveTo, Press, Probe  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.actions.mouse_button import MouseButton  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

Scale = 2
Width, Height = 320, 240


def Fit(window_width, window_height):
    """The picture's place in the canvas's pixels, as the kit's fit (core/picture_fit.cpp)
    puts it with smooth scaling."""
    if window_width * Height <= window_height * Width:
        w, h = window_width, (2 * window_width * Height + Width) // (2 * Width)
    else:
        w, h = (2 * window_height * Width + Height) // (2 * Height), window_height
    return (window_width - w) // 2, (window_height - h) // 2, w, h


def Mapped(position, start, span, side):
    offset = position - start
    if offset < 0:
        return 0
    if offset >= span:
        return side - 1
    return ((2 * offset + 1) * side) // (2 * span)


def Check(session):
    session.Open()
    session.WaitForState("running")
    probe = Probe(session)
    probe.Expect("ready", "window %d %d" % (Width * Scale, Height * Scale))
    size = session.Js("[devicePixelRatio, canvas.width, canvas.height, canvas.clientWidth,"
                      " canvas.clientHeight]")
    if size != [Scale, Width * Scale, Height * Scale, Width, Height]:
        raise Failure("ratio, canvas pixels and CSS size %s, want %s"
                      % (size, [Scale, Width * Scale, Height * Scale, Width, Height]))
    print("device scale 2: the canvas %dx%d pixels shown at %dx%d CSS pixels" % tuple(size[1:]))
    # One CSS pixel is two canvas pixels, each one picture pixel drawn twice as big.
    MoveTo(session, 100, 50)
    probe.Expect("mouse 100 50")
    MoveTo(session, 319, 239)
    probe.Expect("mouse 319 239")
    print("the pointer through the device scale: CSS (100, 50) is picture pixel (100, 50)")

    # Fullscreen asked for from a key the page made up (no user activation): not yet; the
    # next real click takes the canvas fullscreen.
    session.Js("document.dispatchEvent(new KeyboardEvent('keydown', {code: 'F11', key: 'F11'})),"
               " document.dispatchEvent(new KeyboardEvent('keyup', {code: 'F11', key: 'F11'}))")
    probe.Expect("fullscreen 1")
    if session.Js("document.fullscreenElement !== null"):
        raise Failure("fullscreen without a key or click")
    Press(session, MouseButton.LEFT)
    session.WaitFor("the canvas to go fullscreen at the click",
                    lambda: session.Js("document.fullscreenElement === canvas"))
    box = session.WaitFor(
        "the canvas's backing store at the fullscreen size times the device scale",
        lambda: (lambda b: b if b[2] == round(b[0] * Scale) and b[3] == round(b[1] * Scale)
                 else None)(session.Js(
                     "(() => { const r = canvas.getBoundingClientRect();"
                     " return [r.width, r.height, canvas.width, canvas.height]; })()")))
    probe.Expect("window %d %d" % (box[2], box[3]))
    x, y, w, h = Fit(box[2], box[3])
    print("a click: fullscreen, the canvas %dx%d pixels, the picture %dx%d at (%d, %d)"
          % (box[2], box[3], w, h, x, y))
    # A CSS point inside the picture and one on a bar, mapped as the kit's fit maps them.
    for css_x, css_y in ((box[0] / 2 + 37, box[1] / 2 - 21), (1, box[1] / 2)):
        px, py = int(css_x * Scale), int(css_y * Scale)
        want = (Mapped(px, x, w, Width), Mapped(py, y, h, Height))
        MoveTo(session, css_x, css_y)
        probe.Expect("mouse %d %d" % want)
    print("the pointer through the letterbox: as the fit maps it")

    # The browser leaves fullscreen by itself: false from the next frame, the program goes on.
    session.Js("document.exitFullscreen()")
    probe.Expect("fullscreen 0", "window %d %d" % (Width * Scale, Height * Scale))
    ActionChains(session.driver).send_keys("a").perform()
    probe.Expect("down KeyA")
    print("the browser left fullscreen: the probe read it and went on")

    # Alt+Enter, a real key: fullscreen at once. Escape there is the browser's.
    ActionChains(session.driver).key_down(Keys.ALT).key_down(Keys.RETURN).key_up(
        Keys.RETURN).key_up(Keys.ALT).perform()
    probe.Expect("fullscreen 1")
    session.WaitFor("the canvas fullscreen from Alt+Enter",
                    lambda: session.Js("document.fullscreenElement === canvas"))
    session.PressEscape()
    probe.Expect("fullscreen 0")
    if session.Status().get("state") != "running":
        raise Failure("Escape in fullscreen ended the program: %s" % session.Status())
    print("Escape in fullscreen: back in the page, the program still running")
    session.EndWithEscape()
    print("Escape outside fullscreen: ended with status 0")


def main():
    return browser.Main(Check, isolation=True, scale=Scale)


if __name__ == "__main__":
    sys.exit(main())
