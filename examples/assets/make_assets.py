#!/usr/bin/env python3
"""Makes the examples' files in this folder: spot.png, the sprite field's image (32x32 RGBA, a
round spot, bright in the middle, with a soft edge in its own alpha).

Usage: python3 examples/assets/make_assets.py
Plain Python (zlib and struct); the PNG is written here, chunk by chunk.
"""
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


here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "spot.png"), "wb") as fh:
    fh.write(png_rgba(SIDE, SIDE, spot))
print("spot.png")
