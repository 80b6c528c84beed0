#!/usr/bin/python3
"""Key-to-frame latency on the web: key_patch's page (bench/latency/key_patch.cpp) in headless
Chromium, Space pressed PRESSES times by a script run in the page itself (a KeyboardEvent
keydown on the document, held 100 ms, then keyup; 200 to 350 ms apart, so the presses fall
at every phase of the refresh), each press's performance.now() taken just before its
dispatch. The same script reads the patch's pixel from the canvas's WebGL drawing buffer in
a requestAnimationFrame callback on every refresh, after the kit's own (the program has run
to its next wait by then, so the buffer holds what this refresh's rendering update takes to
the compositor). A press's latency runs to the first refresh that takes a frame with the
patch white.

Writes PRESSES_FILE and SWAPS_FILE in the form latency_report.py reads (nanoseconds of the
page's clock) and prints frames= taken= refreshes= lines: the kit's swaps during the run, the
refreshes that took a new frame (its backdrop's pixel was drawn) and all refreshes.

Usage: web_latency.py PAGE_DIR PRESSES PRESSES_FILE SWAPS_FILE [--guard S]
"""

import argparse
import os
import sys
import time

Root = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(Root, "tests", "web"))
import browser  # noqa: E402
from browser import Failure  # noqa: E402

# Started by Selenium in the page once it runs; arguments[0] is the number of presses. The
# patch's centre is (32, 32) of the 640x480 picture, a backdrop pixel (320, 240); the GL's
# rows count from the bottom.
Script = r"""
const presses = arguments[0];
const canvas = document.getElementById('canvas');
const gl = canvas.getContext('webgl2');  // the kit's own context
const log = {presses: [], refreshes: [], done: false, firstFrame: window.kitFrameTimes.length};
window.kitLatency = log;
const pixel = new Uint8Array(4);
function Read(x, y) {
  gl.readPixels(x, canvas.height - 1 - y, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
  return (pixel[0] << 16) | (pixel[1] << 8) | pixel[2];
}
function OnRefresh() {
  if (log.done) return;
  const now = performance.now();
  const bound = gl.getParameter(gl.READ_FRAMEBUFFER_BINDING);
  gl.bindFramebuffer(gl.READ_FRAMEBUFFER, null);
  log.refreshes.push([now, Read(32, 32), Read(320, 240)]);
  gl.bindFramebuffer(gl.READ_FRAMEBUFFER, bound);
  requestAnimationFrame(OnRefresh);
}
requestAnimationFrame(OnRefresh);
function Key(type) {
  document.dispatchEvent(new KeyboardEvent(type, {code: 'Space', key: ' ', bubbles: true}));
}
let left = presses;
function Press() {
  if (left-- === 0) {
    setTimeout(() => { log.done = true; log.lastFrame = window.kitFrameTimes.length; }, 500);
    return;
  }
  log.presses.push(performance.now());
  Key('keydown');
  setTimeout(() => { Key('keyup'); setTimeout(Press, 100 + Math.random() * 150); }, 100);
}
setTimeout(Press, 500);
"""

Backdrop = 0x282828  # key_patch's backdrop, PackColour(40, 40, 40)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("presses", type=int)
    parser.add_argument("presses_file")
    parser.add_argument("swaps_file")
    parser.add_argument("--guard", type=float, default=60)
    args = parser.parse_args()
    try:
        with browser.Session(args.page, guard=args.guard) as session:
            session.Open()
            session.WaitForState("running")
            time.sleep(2)  # past start-up and the pacing's first measures
            session.driver.execute_script(Script, args.presses)
            # About 0.35 s a press, given ten times that on a loaded machine.
            session.WaitFor("the page's presses to finish",
                            lambda: session.Js("window.kitLatency.done"),
                            max(args.guard, 4 * args.presses))
            log = session.Js("window.kitLatency")
            status = session.Status()
            if status.get("state") != "running":
                raise Failure("the page is %s, not running: %s" % (status.get("state"),
                                                                    status.get("message")))
    except Failure as failure:
        print("FAIL: %s" % failure, file=sys.stderr)
        return 1
    with open(args.presses_file, "w") as f:
        for t in log["presses"]:
            f.write("%d\n" % round(t * 1e6))
    with open(args.swaps_file, "w") as f:
        for i, (t, patch, _) in enumerate(log["refreshes"]):
            f.write("%d %d %06x\n" % (i, round(t * 1e6), patch))
    print("frames=%d" % (log["lastFrame"] - log["firstFrame"]))
    print("taken=%d" % sum(1 for _, _, back in log["refreshes"] if back == Backdrop))
    print("refreshes=%d" % len(log["refreshes"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
