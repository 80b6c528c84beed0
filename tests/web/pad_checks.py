#!/usr/bin/python3
"""Gamepads on the web, in headless Chromium: tests/input/pad_probe built for the web (a
program on the kit that prints what it reads of the pads) with the page's navigator.getGamepads
scripted from outside (scripted_pads.py): a pad plugged in after start, every button and axis
of the standard mapping read in its place, the stick's dead zone and rescaling, a pad
unplugged with a button held (released, its number free for the next pad), and a press that
lasts one poll of the page (between two frames) read as pressed and released in one frame.

Usage: pad_checks.py PROBE_BUNDLE_DIR [--guard S]
Exit status 0 when every check passed; 1 with a FAIL line otherwise.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from browser import Failure  # noqa: E402
from input_checks import Probe  # noqa: E402
from scripted_pads import ScriptedPads, StandardButtons  # noqa: E402

# The stick's dead zone (kit.h: XInput's 7849 of 32767) and the raw value halfway from its
# edge to the rim, which reads a half.
Zone = 7849 / 32767
Half = Zone + (1 - Zone) / 2


def Check(session):
    session.Open()
    session.WaitForState("running")
    probe = Probe(session)
    probe.Expect("ready")
    pads = ScriptedPads(session)

    # ---- Plugged in after start
    pads.Plug(0, "Scripted Pad A")
    probe.Expect("pad 1 connected Scripted Pad A")
    print("hot-plug: a pad plugged in after start reads connected, with its name")

    # ---- Every button in its place
    for index, name in sorted(StandardButtons.items()):
        pads.Button(0, index, 1)
        probe.Expect("pad 1 down %s" % name)
        pads.Button(0, index, 0)
        probe.Expect("pad 1 up %s" % name)
    print("buttons: the standard mapping's %d buttons, each in its place" % len(StandardButtons))

    # ---- Every axis, through the dead zone
    axes = [("LeftX", 0), ("LeftY", 1), ("RightX", 2), ("RightY", 3)]
    for name, index in axes:
        pads.Axis(0, index, 1)
        probe.Expect("pad 1 axis %s 1.000" % name)
        pads.Axis(0, index, -Half)
        probe.Expect("pad 1 axis %s -0.500" % name)
        pads.Axis(0, index, 0.2)  # a worn stick's rest, within the zone
        probe.Expect("pad 1 axis %s 0.000" % name)
        pads.Axis(0, index, 0)  # so that the next axis is pushed alone
    for name, index in (("LeftTrigger", 6), ("RightTrigger", 7)):
        pads.Button(0, index, 0.25)
        probe.Expect("pad 1 axis %s 0.250" % name)
        pads.Button(0, index, 0)
        probe.Expect("pad 1 axis %s 0.000" % name)
    # Round, not square: each axis alone past the zone's edge, together within it.
    pads.Axis(0, 0, Half * 0.6)
    pads.Axis(0, 1, Half * 0.8)
    probe.Expect("pad 1 axis LeftX 0.300", "pad 1 axis LeftY 0.400")
    pads.Axis(0, 0, Zone * 0.7)
    pads.Axis(0, 1, Zone * 0.7)
    probe.Expect("pad 1 axis LeftX 0.000", "pad 1 axis LeftY 0.000")
    print("axes: the sticks through a round dead zone, rescaled to reach 1; the triggers 0…1")

    # ---- Unplugged with a button held
    pads.Button(0, 0, 1)
    probe.Expect("pad 1 down South")
    pads.Plug(1, "Scripted Pad B")
    probe.Expect("pad 2 connected Scripted Pad B")
    pads.Unplug(0)
    probe.Expect("pad 1 up South", "pad 1 gone")
    pads.Plug(2, "Scripted Pad C")
    probe.Expect("pad 1 connected Scripted Pad C")
    print("unplug: the held button released, pad 2 kept, number 1 to the next pad")

    # ---- A press that lasts one poll: pressed and released in one frame. The probe's frame
    # spans several of the page's refreshes, each of which polls; when the one poll that sees
    # the press is the snapshot's own, the release is the next frame's, so a few are tried.
    for attempt in range(12):
        pads.Tap(2, 1)
        probe.Expect("pad 1 down East", "pad 1 up East")
        if any(line == "pad 1 tap East" for line in probe.lines):
            break
    else:
        raise Failure("12 one-poll presses, none read as pressed and released in one frame")
    print("a press between two frames: pressed and released in one (attempt %d)" % (attempt + 1))

    session.EndWithEscape()
    print("Escape: ended with status 0")


def main():
    return browser.Main(Check, isolation=True)


if __name__ == "__main__":
    sys.exit(main())
