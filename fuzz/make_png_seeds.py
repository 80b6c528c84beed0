#!/usr/bin/env python3
"""Writes the PNG fuzzer's seed corpus (fuzz/png_corpus/): small valid files of every variant
(each bit depth of each colour type, tRNS, Adam7 interlacing, every row filter, deflate at
several levels), then broken ones made from them: truncated at several points, single bits
flipped, chunks dropped, and headers with sizes the kit refuses.

Usage: python3 fuzz/make_png_seeds.py [OUT_DIR]
Files named regression_* (inputs a fuzzer once crashed on, named for what they found) are kept
as they are.
"""
import os
import random
import struct
import sys
import zlib

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "png_corpus")
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
ADAM7 = [(0, 8, 0, 8), (4, 8, 0, 8), (0, 4, 4, 8), (2, 4, 0, 4), (0, 2, 2, 4), (1, 2, 0, 2), (0, 1, 1, 2)]


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def sample(depth, colour_type, x, y, c):
    if colour_type == 3:
        return (x + 3 * y) % (1 << depth)
    return ((x * 37 + y * 91 + c * 53 + 11) * 257) % (1 << depth)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def filtered(rows, bpp):
    """Each row with a filter of its own, in turn None, Sub, Up, Average, Paeth."""
    out, prior = b"", bytes(len(rows[0]) if rows else 0)
    for n, row in enumerate(rows):
        kind = n % 5
        line = bytearray()
        for i, v in enumerate(row):
            a = row[i - bpp] if i >= bpp else 0
            b = prior[i]
            c = prior[i - bpp] if i >= bpp else 0
            pred = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
            line.append((v - pred) & 0xFF)
        out += bytes([kind]) + bytes(line)
        prior = row
    return out


def scanlines(w, h, depth, colour_type, x0, dx, y0, dy):
    rows = []
    for y in range(y0, h, dy):
        bits = acc = 0
        row = bytearray()
        for x in range(x0, w, dx):
            for c in range(CHANNELS[colour_type]):
                s = sample(depth, colour_type, x, y, c)
                if depth == 16:
                    row += struct.pack(">H", s)
                    continue
                acc, bits = acc << depth | s, bits + depth
                if bits == 8:
                    row.append(acc)
                    bits = acc = 0
        if bits:
            row.append(acc << (8 - bits) & 0xFF)
        if row:
            rows.append(bytes(row))
    bpp = max(1, CHANNELS[colour_type] * depth // 8)
    return filtered(rows, bpp)


def png(w, h, depth, colour_type, interlaced=False, trns=False, level=6):
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, colour_type, 0, 0, int(interlaced)))
    if colour_type == 3:
        entries = 1 << depth
        data += chunk(b"PLTE", bytes((i * 23 + 5) % 256 for i in range(entries * 3)))
        if trns:
            data += chunk(b"tRNS", bytes([0, 128, 200][:entries]))
    elif trns:
        key = b"".join(struct.pack(">H", sample(depth, colour_type, 1, 1, c))
                       for c in range(CHANNELS[colour_type]))
        data += chunk(b"tRNS", key)
    passes = ADAM7 if interlaced else [(0, 1, 0, 1)]
    raw = b"".join(scanlines(w, h, depth, colour_type, *p) for p in passes)
    data += chunk(b"IDAT", zlib.compress(raw, level))
    return data + chunk(b"IEND", b"")


def variants():
    v = {}
    for depth in (1, 2, 4, 8, 16):
        v[f"grey{depth}"] = png(7, 5, depth, 0)
    v["grey8_trns"] = png(7, 5, 8, 0, trns=True)
    v["grey16_trns"] = png(7, 5, 16, 0, trns=True)
    for depth in (8, 16):
        v[f"grey_alpha{depth}"] = png(7, 5, depth, 4)
        v[f"rgb{depth}"] = png(7, 5, depth, 2)
        v[f"rgb{depth}_trns"] = png(7, 5, depth, 2, trns=True)
        v[f"rgba{depth}"] = png(7, 5, depth, 6)
    for depth in (1, 2, 4, 8):
        v[f"palette{depth}"] = png(7, 5, depth, 3)
        v[f"palette{depth}_trns"] = png(7, 5, depth, 3, trns=True)
    v["grey1_interlaced"] = png(13, 11, 1, 0, interlaced=True)
    v["palette4_trns_interlaced"] = png(13, 11, 4, 3, interlaced=True, trns=True)
    v["rgba8_interlaced"] = png(13, 11, 8, 6, interlaced=True, level=0)
    v["rgb16_interlaced"] = png(3, 2, 16, 2, interlaced=True, level=9)
    v["rgba8_wide_row"] = png(300, 2, 8, 6, level=1)
    return v


def header_only(w, h, depth, colour_type):
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, colour_type, 0, 0, 0)) +
            chunk(b"IEND", b""))


def broken(valid):
    rng = random.Random(1)
    b = {}
    for name in ("rgba8", "palette2_trns", "grey16", "rgba8_interlaced"):
        data = valid[name]
        idat = data.index(b"IDAT") - 4
        for label, n in (("signature", 5), ("ihdr", 20), ("idat", idat + 10), ("iend", len(data) - 6)):
            b[f"{name}_cut_{label}"] = data[:n]
        for k in range(3):
            flipped = bytearray(data)
            bit = rng.randrange(8 * len(data))
            flipped[bit // 8] ^= 1 << (bit % 8)
            b[f"{name}_flip_{k}"] = bytes(flipped)
    data = valid["palette8"]
    plte = data.index(b"PLTE") - 4
    length = struct.unpack(">I", data[plte:plte + 4])[0]
    b["palette8_no_plte"] = data[:plte] + data[plte + 12 + length:]
    b["too_wide"] = header_only(8193, 1, 8, 0)
    b["too_large_decoded"] = header_only(8192, 4097, 16, 6)
    b["zero_height"] = header_only(7, 0, 8, 6)
    b["largest_without_data"] = header_only(8192, 8192, 8, 6)
    b["not_png"] = b"GIF89a\x01\x00\x01\x00"
    return b


os.makedirs(out, exist_ok=True)
for name in os.listdir(out):
    path = os.path.join(out, name)
    if os.path.isfile(path) and not name.startswith("regression_"):
        os.remove(path)
valid = variants()
files = {**valid, **broken(valid)}
for name, data in files.items():
    with open(os.path.join(out, name + ".png"), "wb") as fh:
        fh.write(data)
print(f"{len(files)} seeds, {sum(map(len, files.values()))} bytes, in {out}")
