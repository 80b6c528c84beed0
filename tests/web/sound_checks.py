#!/usr/bin/python3
"""The kit's sound on the web, heard through the page's tap (an AnalyserNode between the
kit's audio processor and the speakers, read by window.kitAudioLevel(): the peak of its last
2048 samples, 0..1), in headless Chromium on the sound page (tests/web/sound_page.cpp):

  1. before any gesture the page's audio is suspended and silent;
  2. a click resumes it, and the looped sound is heard (a level above silence);
  3. after StopSound the page is silent again, though its frames go on;
  4. Escape ends the program with status 0, and the console holds no errors.

Usage: sound_checks.py BUNDLE_DIR [--guard S]
Exit status 0 when every check passed; 1 with a FAIL line otherwise.
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from browser import Failure  # noqa: E402
from web_checks import ConsoleErrors  # noqa: E402

# The sound is a 440 Hz tone at half scale: its peak is 0.5. Silence is exact zeros from the
# mixer; the threshold leaves room for a resampling browser's rounding.
Heard = 0.1
Silence = 1e-3


def Level(session):
    return session.Js("window.kitAudioLevel ? window.kitAudioLevel() : -1")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("bundle")
    parser.add_argument("--guard", type=float, default=30)
    args = parser.parse_args()
    try:
        with browser.Session(args.bundle, guard=args.guard) as session:
            session.Open()
            session.WaitForState("running")
            state = session.Js("window.kitAudioState ? window.kitAudioState() : 'none'")
            if state == "running":
                print("note: this browser started audio without a gesture")
            elif state != "suspended":
                raise Failure("the page's audio is %r before any gesture, not suspended" % state)
            if state != "running" and Level(session) > Silence:
                raise Failure("sound heard before the page's audio started")
            session.Canvas().click()
            session.WaitFor("the page's audio running after a click",
                            lambda: session.Js("window.kitAudioState()") == "running")
            level = session.WaitFor("the looped sound heard through the tap",
                                    lambda: Level(session) if Level(session) > Heard else None)
            print("ok: heard the looped sound after a click (peak %.3f)" % level)
            session.Js("window.Module._kitSoundPageStop() || 0")
            session.WaitFor("silence after StopSound", lambda: Level(session) < Silence)
            time.sleep(0.5)  # and it stays so
            if Level(session) >= Silence:
                raise Failure("sound again after StopSound (peak %.4f)" % Level(session))
            if session.Status().get("state") != "running":
                raise Failure("the page stopped running with its sound")
            print("ok: silence after StopSound, frames going on")
            session.PressEscape()
            status = session.WaitForState("ended")
            if status.get("exitStatus") != 0:
                raise Failure("the program ended with status %r" % status.get("exitStatus"))
            errors = ConsoleErrors(session.ConsoleEntries())
            if errors:
                raise Failure("console errors: %s" % errors)
            print("ok: Escape ended it with status 0, no console errors")
    except Failure as failure:
        print("FAIL: %s" % failure)
        return 1
    print("sound checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
