#!/usr/bin/env python3
"""Makes the examples' files in this folder: spot.png, the sprite field's image (32x32 RGBA, a
round spot, bright in the middle, with a soft edge in its own alpha); walker.png, the sheet
walk's figure (four 24x32 frames side by side of a figure walking to the right, transparent
round it); blip.wav, the interactive example's sound (a fifth of a second of a tone rising
from 440 to 880 Hz, faded in and out, 22,050 Hz mono 16-bit); and the ball room's textures:
crate.png (64x64, boards in a frame with a cross brace) and floor.png (128x128, tiles of two
greys with grout).

Usage: python3 examples/assets/make_assets.py
Plain Python (zlib and struct); the PNG and the WAV are written here, chunk by chunk.
"""
import math
import os
import struct
import zlib

SIDE = 32


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png_rgba(width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))
                    for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def spot(x, y):
    # Distance from the centre, 0 there and 1 at the edge of the inscribed circle.
    dx, dy = (2 * x - SIDE + 1) / SIDE, (2 * y - SIDE + 1) / SIDE
    d = (dx * dx + dy * dy) ** 0.5
    level = max(0, round(255 - 170 * d))
    alpha = 255 if d < 0.75 else max(0, round(255 * (1 - d) / 0.25))
    return level, level, min(255, level + 30), alpha


WALKER_W, WALKER_H, WALKER_FRAMES = 24, 32, 4


def walker(x, y):
    # Frame f of a walk cycle: the legs swing by f, the arms against them; the face looks right.
    f, x = divmod(x, WALKER_W)
    swing = (-4, 0, 4, 0)[f]
    cx = 11.5
    if (x - cx) ** 2 + (y - 6.5) ** 2 <= 20:                    # the head
        if x == 14 and y == 5:
            return 20, 20, 40, 255                               # the eye, on the right
        return 250, 210, 170, 255
    if 12 <= y <= 20 and 8 <= x <= 15:                           # the body
        return 40, 120, 220, 255
    if 16 <= x <= 17 and 6 <= y <= 9:                            # a nose, facing right
        return 250, 190, 150, 255
    if 21 <= y <= 31:                                            # the legs
        t = (y - 21) / 10
        for leg, side in ((swing, 1), (-swing, -1)):
            lx = cx + side * 1.5 + leg * t
            if abs(x - lx) <= 1.5:
                return (60, 50, 40, 255) if y >= 30 else (30, 40, 90, 255)
    if 12 <= y <= 19:                                            # the arms
        for arm in (-swing, swing):
            ax = cx + arm * (y - 12) / 8
            if abs(x - ax) <= 1 and not 8 <= x <= 15:
                return 250, 210, 170, 255
    return 0, 0, 0, 0


def crate(x, y):
    # Light boards running across, in a darker frame 6 texels wide, with a diagonal brace.
    frame = x < 6 or y < 6 or x > 57 or y > 57
    brace = abs(x - y) < 5 and not frame
    seam = (y % 13) == 0
    grain = ((x * 7 + y * 3) % 11) * 2
    if frame or brace:
        return 120 + grain // 2, 78 + grain // 2, 38, 255
    if seam:
        return 110, 74, 36, 255
    return 196 - grain, 148 - grain, 82 - grain // 2, 255


def floor(x, y):
    # 32x32 tiles, alternating two greys, with 2-texel grout between them.
    if x % 32 < 2 or y % 32 < 2:
        return 70, 70, 76, 255
    light = ((x // 32) + (y // 32)) % 2 == 0
    return (200, 200, 190, 255) if light else (150, 150, 160, 255)


def blip(rate=22050, seconds=0.2):
    frames = int(rate * seconds)
    samples, phase = [], 0.0
    for i in range(frames):
        t = i / frames
        phase += 2 * math.pi * (440 + 440 * t) / rate
        envelope = min(1.0, 20 * t, 5 * (1 - t))  # 10 ms in, 40 ms out: no click
        samples.append(round(0.5 * 32767 * envelope * math.sin(phase)))
    data = struct.pack("<%dh" % frames, *samples)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "spot.png"), "wb") as fh:
    fh.write(png_rgba(SIDE, SIDE, spot))
print("spot.png")
with open(os.path.join(here, "walker.png"), "wb") as fh:
    fh.write(png_rgba(WALKER_W * WALKER_FRAMES, WALKER_H, walker))
print("walker.png")
with open(os.path.join(here, "blip.wav"), "wb") as fh:
    fh.write(blip())
print("blip.wav")
for name, side, pixel in (("crate.png", 64, crate), ("floor.png", 128, floor)):
    with open(os.path.join(here, name), "wb") as fh:
        fh.write(png_rgba(side, side, pixel))
    print(name)
