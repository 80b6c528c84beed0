#!/usr/bin/python3
"""What page_check.cpp's picture must show, pixel by pixel where it is flat: red where it drew
red, green and blue likewise, through each way a colour reaches the screen (plotted dots,
tinted sprites, a grabbed image, blending, a lit box's colour and the light's).

Usage: page_picture.py PICTURE.png   (prints the problems; status 1 if there are any)
Used by page_check_e2e.sh (the native screen) and page_checks.py (the browser's canvas).
"""

import sys
from fractions import Fraction
from math import ceil

from PIL import Image

Size = (512, 384)
Backdrop = (40, 40, 40)
Red, Green, Blue = (255, 0, 0), (0, 255, 0), (0, 0, 255)
# A flat fill comes out exact on Mesa and SwiftShader; the margin is for a compositor that
# rounds. A blend of 255 and 40 at 128/255 may round either way in its last step.
Tolerance = 2
# (what, left, top, size, colour): squares whose every pixel but a 2-pixel rim is that colour.
Flats = [
    ("plotted red", 16, 16, 32, Red), ("plotted green", 64, 16, 32, Green),
    ("plotted blue", 112, 16, 32, Blue),
    ("red-tinted sprite", 16, 64, 32, Red), ("green-tinted sprite", 64, 64, 32, Green),
    ("blue-tinted sprite", 112, 64, 32, Blue),
    ("grabbed red stripe", 16, 112, 32, Red), ("grabbed green stripe", 48, 112, 32, Green),
    ("grabbed blue stripe", 80, 112, 32, Blue),
    # 255 × 128/255 + 40 × 127/255 = 147.9; 40 × 127/255 = 19.9
    ("red sprite at opacity 128 over the backdrop", 16, 160, 32, (148, 20, 20)),
]


# The textured plane: the light (255, 128, 0) × the stripe × N·−L̂ = 0.272166 for its normal
# (0, 0, −1); linear filtering blends a stripe into the next over a texel (4 pixels), so the
# rim is wider.
PlaneFlats = [
    ("the plane's red stripe", 160, 16, (69, 0, 0)), ("the plane's green stripe", 192, 16, (0, 35, 0)),
    ("the plane's blue stripe", 224, 16, (0, 0, 0)),
]
# The sphere: centre (−45, 53.4375, 0), radius 30, camera at z = −300, tan(half the view) = 0.6.
SphereCentre, SphereRadius, CameraZ = (-45.0, 53.4375, 0.0), 30.0, -300.0
ToLight = tuple(c / 0.734847 for c in (-0.1, 0.7, -0.2))


def SphereAt(x, y):
    """The model's red level at pixel (x, y)'s centre, or None off the sphere."""
    d = ((x + 0.5) / 256 - 1) * 0.8, (1 - (y + 0.5) / 192) * 0.6, 1.0
    o = tuple(-c for c in SphereCentre[:2]) + (CameraZ - SphereCentre[2],)
    a = sum(c * c for c in d)
    b = sum(p * q for p, q in zip(o, d))
    c = sum(p * p for p in o) - SphereRadius ** 2
    disc = b * b - a * c
    if disc < 0:
        return None
    t = (-b - disc ** 0.5) / a
    n = tuple((p + t * q) / SphereRadius for p, q in zip(o, d))
    return round(255 * max(0.0, sum(p * q for p, q in zip(n, ToLight))))


# page_check.cpp's DrawShapes, white on the backdrop in the box ShapesBox.
ShapesBox = (0, 200, 256, 384)
Lines = [(16, 208, 120, 236), (16, 372, 110, 250), (130, 210, 130, 300), (140, 300, 236, 206),
         (-50, 380, 250, 330), (200, 215, 250, 215)]
Boxes = [(150, 240, 180, 260), (-10, 250, 10, 270)]
Discs = [(190, 330, 25), (0, 383, 30), (60, 300, 0)]


def LinePixels(x1, y1, x2, y2):
    """One pixel a step of the longer axis, the one nearest the exact line; a tie (exactly
    midway) takes the smaller coordinate."""
    steep = abs(y2 - y1) > abs(x2 - x1)
    if steep:
        x1, y1, x2, y2 = y1, x1, y2, x2
    if x1 > x2:
        x1, y1, x2, y2 = x2, y2, x1, y1
    pixels = set()
    for a in range(x1, x2 + 1):
        exact = y1 + (Fraction(y2 - y1, x2 - x1) * (a - x1) if x2 != x1 else 0)
        b = ceil(exact - Fraction(1, 2))
        pixels.add((b, a) if steep else (a, b))
    return pixels


def ShapePixels():
    pixels = set()
    for line in Lines:
        pixels |= LinePixels(*line)
    for left, top, right, bottom in Boxes:
        pixels |= {(x, y) for x in range(left, right) for y in range(top, bottom)}
    for cx, cy, r in Discs:
        pixels |= {(x, y) for x in range(cx - r, cx + r + 1) for y in range(cy - r, cy + r + 1)
                   if (x - cx) ** 2 + (y - cy) ** 2 <= r * r}
    return pixels


def Near(a, b, tolerance=Tolerance):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def Problems(picture):
    if picture.size != Size:
        return ["the picture is %dx%d, want %dx%d" % (picture.size + Size)]
    problems = []
    for what, left, top, size, colour in Flats:
        for y in range(top + 2, top + size - 2):
            wrong = [x for x in range(left + 2, left + size - 2)
                     if not Near(picture.getpixel((x, y)), colour)]
            if wrong:
                problems.append("%s: (%d, %d) is %s, want %s" % (
                    what, wrong[0], y, picture.getpixel((wrong[0], y)), colour))
                break
    # The shapes: every pixel of their quarter white where a shape covers it, the backdrop
    # elsewhere, so the same pixels on the desktop and in the browser.
    white = ShapePixels()
    left, top, right, bottom = ShapesBox
    wrong = [(x, y) for y in range(top, bottom) for x in range(left, right)
             if not Near(picture.getpixel((x, y)), (255, 255, 255) if (x, y) in white else Backdrop)]
    if wrong:
        x, y = wrong[0]
        problems.append("the shapes: %d pixels differ from their rules, the first (%d, %d) is %s"
                        % (len(wrong), x, y, picture.getpixel((x, y))))
    # The boxes: lit faces only, no ambient light, so every pixel that is not the backdrop is
    # the light (255, 128, 0) times the box's colour times a shade: red only for the red box;
    # red over twice green, no blue, for the white one.
    boxes = [("the red box", 0, lambda r, g, b: g <= Tolerance and b <= Tolerance),
             ("the white box", 192, lambda r, g, b: b <= Tolerance and abs(r - 2 * g) <= 2 + r // 32)]
    for what, top, fits in boxes:
        pixels = [picture.getpixel((x, y)) for y in range(top, top + 192) for x in range(256, 512)]
        shown = [p for p in pixels if not Near(p, Backdrop)]
        if len(shown) < 200:
            problems.append("%s: only %d pixels of it in its quarter" % (what, len(shown)))
            continue
        unlike = [p for p in shown if not fits(*p)]
        if unlike:
            problems.append("%s: %d of %d pixels are the wrong colour, e.g. %s" % (
                what, len(unlike), len(shown), unlike[0]))
        if max(p[0] for p in shown) < 60:
            problems.append("%s: no face lit brighter than red %d" % (what, max(p[0] for p in shown)))
    for what, left, top, colour in PlaneFlats:
        wrong = [(x, y) for y in range(top + 4, top + 28) for x in range(left + 4, left + 28)
                 if not Near(picture.getpixel((x, y)), colour)]
        if wrong:
            problems.append("%s: (%d, %d) is %s, want %s" % (
                (what,) + wrong[0] + (picture.getpixel(wrong[0]), colour)))
    # Every pixel of the sphere's quarter more than a pixel from its outline: the model's red
    # (its normal worked out per pixel) somewhere within a pixel of it, or the backdrop.
    wrong = []
    for y in range(60, 196):
        for x in range(160, 256):
            around = [SphereAt(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)]
            if any((r is None) != (around[4] is None) for r in around):
                continue
            got = picture.getpixel((x, y))
            if around[4] is None:
                fits, want = Near(got, Backdrop), Backdrop
            else:
                fits = (min(around) - Tolerance <= got[0] <= max(around) + Tolerance and
                        got[1] <= Tolerance and got[2] <= Tolerance)
                want = (around[4], 0, 0)
            if not fits:
                wrong.append((x, y, want))
    if wrong:
        x, y, want = wrong[0]
        problems.append("the sphere: %d pixels unlike the model, e.g. (%d, %d) is %s, want %s" % (
            len(wrong), x, y, picture.getpixel((x, y)), want))
    return problems


def main():
    problems = Problems(Image.open(sys.argv[1]).convert("RGB"))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
