#!/usr/bin/python3
"""The display test's web page as a user meets it, in headless Chromium:

  1. served with the isolation headers: the title is the caption, the canvas is 1024x768, the
     canvas shows the scene, the text box's reading (read from the picture, and agreeing with
     window.kitFps) is 59 or 60 after a few seconds, Escape ends it with status 0 and the page
     says so, and the console holds no errors; with --failure-line webgl2 or shader also the
     page's own switch for no WebGL2 or a failed shader compile (?fault=...): it shows its
     line;
  2. served without them: the page shows the SharedArrayBuffer line.
A failure line is on the page (#status) and in the console exactly once, with no other error.

Usage: web_checks.py BUNDLE_DIR [--guard S] [--reading-guard S] [--only isolated|plain]
                     [--failure-line webgl2|shader]...
Exit status 0 when every check passed; 1 with a FAIL line otherwise.
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from browser import Failure  # noqa: E402

# The caption decoded from code page 932 under the kit's one title rule, as the native window
# title tests expect it.
Caption = ("スプライト＆ポリゴン表示テスト、32×32ドット、64枚、キューブ416個 / "
           "VC++ & 自作キット & マルチスレッドの時代。（ｱﾊ")
Width, Height = 1024, 768
Backdrop = (32, 48, 64)   # the program's background colour
BoxColour = (32, 32, 128)  # PackColour(32, 32, 128), the text box behind the reading
Ink = (255, 255, 255)      # the text colour
# A flat fill comes out of SwiftShader and the page's compositing within this per channel of
# what was asked (exact here; the margin is for a compositor that dithers or rounds).
ColourTolerance = 2
# Glyphs are drawn from one atlas, so a digit looks the same in every cell; SwiftShader's
# sampling may still move a few edge pixels between readings.
CellMismatch = 0.04
NotIsolatedWords = ("cross-origin isolated", "SharedArrayBuffer")
# The page's switches (index.html's ?fault=) for its other failure lines, and what each line
# must name.
FailureWords = {"webgl2": ("WebGL2",), "shader": ("shader",)}
# Cores of CPU that Chromium's GPU process uses when SwiftShader's rasterising is what limits
# the frame rate: the scene takes four to five here at about 45 fps, a cleared canvas less than
# one at 60. Below this a slow reading is the page's own fault.
RasteriserBound = 2.0
# Console lines at any level that are a GL fault: the browser's WebGL warnings and the kit's
# own notes (its standard error goes to console.warn), as the native tests grep "GL error".
GlComplaints = ("WebGL", "GL_INVALID", "GL error")


def Near(a, b, tolerance=ColourTolerance):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


# ---- The scene in a picture
def OtherThanBackdrop(picture, box):
    """Pixels of the box (left, top, right, bottom) that are not the backdrop."""
    region = picture.crop(box)
    colours = region.getcolors(region.width * region.height)
    same = sum(n for n, c in colours if Near(c, Backdrop))
    return region.width * region.height - same


def RunFrom(picture, x, y, dx, dy, colour, limit):
    n = 0
    while n < limit and Near(picture.getpixel((x + n * dx, y + n * dy)), colour):
        n += 1
    return n


def TextBox(picture):
    """(width, height) of the text box at the top-left corner: the run of box colour along
    row 2 (above the digits' tops) and down column 0 (left of their bearings), as the native
    end-to-end tests measure it."""
    return (RunFrom(picture, 0, 2, 1, 0, BoxColour, 200),
            RunFrom(picture, 0, 0, 0, 1, BoxColour, 200))


def SceneProblems(picture):
    """What the picture lacks of the scene; empty when it shows it. The scene moves and
    SwiftShader rasterises its own way, so these are properties any frame has, not a stored
    frame: the backdrop as the commonest colour among many (lit faces, blended sprites),
    cubes filling the middle where their box projects, sprites in the side strips that only
    the nearest cubes' corners reach, and the text box in the corner."""
    problems = []
    if picture.size != (Width, Height):
        return ["the picture is %dx%d" % picture.size]
    colours = picture.getcolors(Width * Height)
    count, commonest = max(colours)
    if not Near(commonest, Backdrop):
        problems.append("the commonest colour is %s, not the backdrop %s" % (commonest, Backdrop))
    if len(colours) < 500:
        problems.append("only %d distinct colours" % len(colours))
    middle = OtherThanBackdrop(picture, (412, 284, 612, 484))
    if middle < 10000:
        problems.append("only %d of 40000 pixels in the middle are not backdrop" % middle)
    strips = (OtherThanBackdrop(picture, (0, 32, 40, 768)) +
              OtherThanBackdrop(picture, (984, 0, 1024, 768)))
    if strips < 256:
        problems.append("only %d pixels of the side strips are not backdrop" % strips)
    if TextBox(picture)[1] != 32:
        problems.append("no 32-pixel-high text box at the top-left corner")
    return problems


# ---- The reading in a picture
def OnTextLine(colour):
    """True when the colour lies between the box and the ink, as anti-aliased text over the
    box does; a sprite blended over the box does not."""
    box, ink = BoxColour, Ink
    t = sum((c - b) * (i - b) for c, b, i in zip(colour, box, ink)) / \
        sum((i - b) ** 2 for b, i in zip(box, ink))
    if t < 0 or t > 1:
        return Near(colour, box) or Near(colour, ink)
    return all(abs(c - (b + t * (i - b))) <= 12 for c, b, i in zip(colour, box, ink))


def Cells(picture, count):
    """The text box's `count` cells as ink masks (tuples of 0/1), or None when the box is not
    `count` equal cells of clean text (a sprite over it, or another number of characters)."""
    width, height = TextBox(picture)
    if height != 32 or width == 0 or width % count:
        return None
    cell = width // count
    if not 8 <= cell <= 24:
        return None
    pixels = picture.crop((0, 0, width, height)).getdata()
    if not all(OnTextLine(p) for p in pixels):
        return None
    masks = []
    for k in range(count):
        masks.append(tuple(
            1 if sum(abs(a - b) for a, b in zip(pixels[y * width + x], BoxColour)) > 96 else 0
            for y in range(height) for x in range(k * cell, (k + 1) * cell)))
    return masks


def Mismatch(a, b):
    return sum(x != y for x, y in zip(a, b)) / len(a)


class DigitReader:
    """Reads the text box's digits without knowing the face the page draws them in: each
    digit's look is learned the first time a clean picture shows it while window.kitFps stays
    put, and must hold from then on (the same digit alike in every cell and every picture,
    different digits unlike). A picture that showed another number than kitFps, or a stale one,
    breaks that and fails."""

    def __init__(self):
        self.looks = {}

    def Learn(self, text, masks):
        for digit, mask in zip(text, masks):
            look = self.looks.get(digit)
            if look is None:
                for other, seen in self.looks.items():
                    if Mismatch(seen, mask) <= CellMismatch:
                        raise Failure("the text box shows the same glyph for %s and %s "
                                      "(kitFps %s)" % (other, digit, text))
                self.looks[digit] = mask
            elif Mismatch(look, mask) > CellMismatch:
                raise Failure("the digit %s in the text box does not look as it did before "
                              "(%.0f%% of its cell differs; kitFps %s)"
                              % (digit, 100 * Mismatch(look, mask), text))

    def Read(self, masks):
        text = ""
        for mask in masks:
            best = min(self.looks.items(), key=lambda item: Mismatch(item[1], mask),
                       default=None)
            if best is None or Mismatch(best[1], mask) > CellMismatch:
                return None
            text += best[0]
        return text


def WaitForReading(session, guard, settled):
    """The rate read from the picture once it is 59 or 60, no earlier than the monotonic time
    `settled`, and agrees with window.kitFps; reading starts at once, so that the digits'
    looks are learned from the first 0 on. `guard` seconds after `settled`, a last reading
    below 59 passes only on a busy machine (as the native end-to-end tests treat it) or when
    the rasteriser is what holds it back (Chromium's GPU process, SwiftShader, busy on
    RasteriserBound cores or more); one above 60 never. A picture lags kitFps by a frame or
    two, so only pictures taken while kitFps has held for a quarter of a second count, and a
    disagreement fails only when it persists over three such pictures."""
    reader = DigitReader()
    readings, last, disagreeing = [], None, []
    gpu0, wall0 = session.GpuProcessCpuSeconds(), time.monotonic()
    held, since = None, time.monotonic()
    deadline = settled + guard
    while time.monotonic() < deadline:
        before = session.Js("window.kitFps")
        if before != held:
            held, since = before, time.monotonic()
        if not isinstance(before, int) or time.monotonic() - since < 0.25:
            time.sleep(0.05)
            continue
        picture = session.CanvasPicture()
        if session.Js("window.kitFps") != before:
            continue
        text = str(before)
        masks = Cells(picture, len(text))
        if masks is None:
            # Not `len(text)` clean cells: a sprite over the box passes; clean text of
            # another length is a picture showing another number than kitFps.
            other = [n for n in range(1, 4) if n != len(text) and Cells(picture, n)]
            if other:
                disagreeing.append("%d characters for kitFps %s" % (other[0], text))
            if len(disagreeing) >= 3:
                raise Failure("the text box disagrees with kitFps: " + "; ".join(disagreeing))
            continue
        reader.Learn(text, masks)
        read = reader.Read(masks)
        if read != text:
            disagreeing.append("reads %r for kitFps %s" % (read, text))
            if len(disagreeing) >= 3:
                raise Failure("the text box disagrees with kitFps: " + "; ".join(disagreeing))
            continue
        disagreeing = []
        if not readings or readings[-1] != read:
            readings.append(read)
        last = int(read)
        if last in (59, 60) and time.monotonic() >= settled:
            return last, readings
    if last is None:
        raise Failure("no clean reading of the text box within %gs" % guard)
    if last > 60:
        raise Failure("readings above the cap of 60 for %gs: %s" % (guard, readings))
    load = browser.LoadAverage()
    gpu = (session.GpuProcessCpuSeconds() - gpu0) / (time.monotonic() - wall0)
    if load < os.cpu_count() / 2 and gpu < RasteriserBound:
        raise Failure("readings below 59 for %gs (%s) at load %.1f on %d cores, with the GPU "
                      "process at %.1f cores" % (guard, readings, load, os.cpu_count(), gpu))
    print("NOTE: readings below 59 (%s) at load %.1f on %d cores, the GPU process at %.1f "
          "cores: %s" % (readings, load, os.cpu_count(), gpu,
                         "a busy machine" if load >= os.cpu_count() / 2 else
                         "the rasteriser's limit"))
    return last, readings


# ---- The console
def ConsoleErrors(entries):
    """The entries that are errors of the page: everything at level SEVERE and any WebGL
    complaint, less Chromium's own harmless lines."""
    bad = []
    for level, message in entries:
        if browser.HarmlessConsole.search(message):
            continue
        if level == "SEVERE" or any(word in message for word in GlComplaints):
            bad.append("%s %s" % (level, message))
    return bad


# ---- The two runs
def CheckIsolated(session, reading_guard, query="", scene_guard=20):
    session.Open(query)
    session.WaitForState("running")
    started = time.monotonic()
    title = session.driver.title
    if title != Caption:
        raise Failure("the title is %r, not the caption %r" % (title, Caption))
    size = session.Js("[canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight]")
    if size != [Width, Height, Width, Height]:
        raise Failure("the canvas is %dx%d, shown %dx%d, not 1024x768" % tuple(size))
    print("title is the caption; canvas 1024x768")

    # The first reading comes after a second and covers the start-up; the next one, a second
    # later, is the rate.
    reading, readings = WaitForReading(session, reading_guard, started + 2.5)
    frames = session.Js("(() => { const t = window.kitFrameTimes, n = t.length;"
                        " return n < 2 ? 0 : t.filter(x => x > t[n - 1] - 1000).length; })()")
    # At a steady 60 the shown frames agree with the reading; on a busy machine the rate
    # moves from one second to the next, and the reading is of the second before.
    if reading in (59, 60) and abs(frames - reading) > 3:
        raise Failure("window.kitFrameTimes has %d frames in its last second; the reading "
                      "is %d" % (frames, reading))
    print("reading %d (readings seen: %s), read from the picture and equal to kitFps; "
          "%d frames in the last second" % (reading, " ".join(readings), frames))

    problems = []

    def SceneShown():
        problems[:] = SceneProblems(session.CanvasPicture())
        return not problems
    try:
        session.WaitFor("the scene on the canvas", SceneShown, scene_guard)
    except Failure:
        raise Failure("the canvas does not show the scene: " + "; ".join(problems))
    print("scene: backdrop commonest of 500+ colours, cubes in the middle, sprites at the "
          "sides, text box in the corner")

    session.EndWithEscape()
    line = session.Js("document.getElementById('status').textContent").strip()
    if line != "The display test has ended (status 0).":
        raise Failure("#status says %r after Escape" % line)
    count = session.Js("window.kitFrameTimes.length")
    time.sleep(0.5)
    if session.Js("window.kitFrameTimes.length") != count:
        raise Failure("frames are still shown after the program ended")
    print("Escape: ended with status 0, and the page says so")

    errors = ConsoleErrors(session.ConsoleEntries())
    if errors:
        raise Failure("console errors:\n  " + "\n  ".join(errors))
    print("no console errors")


def CheckFailureLine(session, words, query=""):
    """A page that cannot run: state 'failed', a line naming `words` on the page (#status) and
    in the console exactly once, and no other console errors."""
    session.Open(query)
    status = session.WaitForState("failed")
    message = status.get("message") or ""
    if not all(word.lower() in message.lower() for word in words):
        raise Failure("the failure line does not name %s: %r" % (" and ".join(words), message))
    line = session.Js("document.getElementById('status').textContent").strip()
    if line != message:
        raise Failure("#status says %r, not the line %r" % (line, message))
    entries = session.ConsoleEntries()
    said = [m for level, m in entries if level == "SEVERE" and message in m]
    if len(said) != 1:
        raise Failure("the console has the line %d times, want once" % len(said))
    others = [e for e in ConsoleErrors(entries) if message not in e]
    if others:
        raise Failure("other console errors:\n  " + "\n  ".join(others))
    print("%s: %r on the page and once in the console" % (query or "no query", message))


def CheckNotIsolated(session):
    CheckFailureLine(session, NotIsolatedWords)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bundle")
    parser.add_argument("--guard", type=float, default=60, help="every wait's hang guard")
    parser.add_argument("--reading-guard", type=float, default=20)
    parser.add_argument("--only", choices=("isolated", "plain"))
    parser.add_argument("--failure-line", action="append", choices=sorted(FailureWords),
                        help="also this failure line, through the page's ?fault= switch")
    args = parser.parse_args()

    def Checks():
        if args.only != "plain":
            print("---- served with the isolation headers")
            with browser.Session(args.bundle, isolation=True, guard=args.guard) as session:
                CheckIsolated(session, args.reading_guard)
            if args.failure_line:
                # The page's own switches for its other failure lines (index.html).
                with browser.Session(args.bundle, isolation=True, guard=args.guard) as session:
                    for fault in args.failure_line:
                        CheckFailureLine(session, FailureWords[fault], "fault=" + fault)
        if args.only != "isolated":
            print("---- served without them")
            with browser.Session(args.bundle, isolation=False, guard=args.guard) as session:
                CheckNotIsolated(session)
    return browser.Verdict(Checks)


if __name__ == "__main__":
    sys.exit(main())
