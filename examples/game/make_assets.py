#!/usr/bin/env python3
"""Makes the game's pictures and sounds in assets/, with Python's standard library only:

  ship.png    64x24  the player's ship: a cyan hull with a white cockpit, transparent round it
  life.png    16x16  a life: a pink diamond
  stars.png    16x4  the backdrop's stars: a sheet of four 4x4 frames of a pale blue
                     dot twinkling, cut into frames by the game
  catch.wav          a rising chirp (a gold cube caught)
  loss.wav           a falling buzz (a red cube hit)

Run it again to make them again (python3 examples/game/make_assets.py); the output is the same
on every run. The files, like this script, are the project's own work, given to the public
domain (CC0 1.0): use them for anything.
"""

import math
import os
import struct
import wave
import zlib

Here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "assets")


def WritePng(name, width, height, pixel):
    """An 8-bit RGBA PNG; pixel(x, y) gives (r, g, b, a)."""
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width))
                    for y in range(height))

    def Chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(os.path.join(Here, name), "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + Chunk(b"IHDR", header) +
                Chunk(b"IDAT", zlib.compress(rows, 9)) + Chunk(b"IEND", b""))


def Ship(x, y):
    # A hull like a flattened lens, wider at the bottom, with a cockpit dome on top.
    cx, w, h = 31.5, 64, 24
    dx = abs(x - cx) / (w / 2)
    hull_top = 10 + 10 * dx * dx          # the hull's upper edge curves down to the tips
    if 12 <= y and y >= hull_top and y <= 21 and dx <= 1:
        edge = y == 21 or dx > 0.93 or y < hull_top + 1
        return (20, 110, 150, 255) if edge else (60, 200, 255, 255)
    if (x - cx) ** 2 / 100 + (y - 12) ** 2 / 64 <= 1 and y <= 12:
        return (235, 250, 255, 255)        # the cockpit
    if y >= 22 and abs(x - cx) < 20 and (x // 4) % 2 == 0:
        return (255, 170, 60, 255)         # the engines' glow
    return (0, 0, 0, 0)


def Life(x, y):
    d = abs(x - 7.5) + abs(y - 7.5)
    if d <= 7:
        return (255, 120, 170, 255) if d <= 5.5 else (180, 60, 110, 255)
    return (0, 0, 0, 0)


def Stars(x, y):
    # Frame f of a twinkle: the dot's rim brightens and its reach grows, then fades back.
    f, x = divmod(x, 4)
    glow = (120, 170, 220, 170)[f]
    reach = 2 if f != 2 else 2.5
    d = abs(x - 1.5) + abs(y - 1.5)
    return (200, 210, 255, 255 if d <= 1 else glow) if d <= reach else (0, 0, 0, 0)


def WriteWav(name, seconds, frequency, shape, rate=22050):
    """16-bit mono; frequency(t) in Hz, shape(phase) in -1..1, faded in and out."""
    frames, phase = [], 0.0
    count = int(seconds * rate)
    for i in range(count):
        t = i / rate
        phase += 2 * math.pi * frequency(t) / rate
        fade = min(1.0, i / 200, (count - i) / 800)
        frames.append(int(12000 * fade * shape(phase)))
    with wave.open(os.path.join(Here, name), "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(rate)
        f.writeframes(struct.pack("<%dh" % len(frames), *frames))


def main():
    WritePng("ship.png", 64, 24, Ship)
    WritePng("life.png", 16, 16, Life)
    WritePng("stars.png", 16, 4, Stars)
    WriteWav("catch.wav", 0.15, lambda t: 660 + 4400 * t, math.sin)
    WriteWav("loss.wav", 0.4, lambda t: 300 - 450 * t,
             lambda p: 0.6 * math.copysign(1, math.sin(p)) + 0.4 * math.sin(3 * p))


if __name__ == "__main__":
    main()
