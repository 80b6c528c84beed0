#!/usr/bin/python3
"""Makes fuzz/font_corpus/: small fonts for font_fuzz to start from, cut out of the DejaVu
faces of Debian's fonts-dejavu-core with fontTools (python3-fonttools), and broken copies of
them.

The faces' licence (Bitstream Vera's, with DejaVu's changes in the public domain) lets them be
changed and passed on with its notice, which fuzz/font_corpus/LICENCE.txt carries: a copy of
/usr/share/doc/fonts-dejavu-core/copyright.

Each seed keeps a few glyphs (digits, a few letters, the missing-glyph box) and the tables a
renderer reads: TrueType outlines with their hinting programs (glyf, fpgm, prep, cvt), and the
same glyphs as OpenType's CFF outlines, which FreeType parses with other code. Broken copies:
cut short, a table directory entry pointing past the end, a checksum-free zeroed table.

Usage: make_font_seeds.py [OUTPUT_DIR]   (default: fuzz/font_corpus beside this script)
"""

import io
import os
import shutil
import struct
import sys

from fontTools import subset
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.ttLib import TTFont

Faces = "/usr/share/fonts/truetype/dejavu"
Copyright = "/usr/share/doc/fonts-dejavu-core/copyright"
Text = "0123456789Hgé~|"


def Cut(path, text=Text, hinting=True):
    options = subset.Options()
    options.hinting = hinting
    options.notdef_outline = True
    options.name_IDs = ["*"]
    font = TTFont(path)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    out = io.BytesIO()
    font.save(out)
    return font, out.getvalue()


def AsCff(font):
    """The same glyphs as an OpenType font with CFF outlines."""
    glyphs = font.getGlyphOrder()
    glyphSet = font.getGlyphSet()
    charStrings = {}
    for name in glyphs:
        pen = T2CharStringPen(font["hmtx"][name][0], glyphSet)
        glyphSet[name].draw(pen)
        charStrings[name] = pen.getCharString()
    builder = FontBuilder(font["head"].unitsPerEm, isTTF=False)
    builder.setupGlyphOrder(glyphs)
    builder.setupCharacterMap(font.getBestCmap())
    builder.setupCFF("KitSeedCff", {"FullName": "Kit Seed CFF"}, charStrings, {})
    builder.setupHorizontalMetrics({name: font["hmtx"][name] for name in glyphs})
    hhea = font["hhea"]
    builder.setupHorizontalHeader(ascent=hhea.ascent, descent=hhea.descent)
    builder.setupNameTable({"familyName": "Kit Seed CFF", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=hhea.ascent, usWinAscent=hhea.ascent,
                     usWinDescent=-hhea.descent)
    builder.setupPost()
    out = io.BytesIO()
    builder.font.save(out)
    return out.getvalue()


def PastTheEnd(data):
    """The first table's offset moved past the file's end."""
    count = struct.unpack(">H", data[4:6])[0]
    if count == 0:
        return data
    entry = 12
    tag, checksum, offset, length = struct.unpack(">4sIII", data[entry:entry + 16])
    return data[:entry] + struct.pack(">4sIII", tag, checksum, len(data) + 64, length) + data[entry + 16:]


def ZeroTable(data, wanted):
    count = struct.unpack(">H", data[4:6])[0]
    for i in range(count):
        entry = 12 + 16 * i
        tag, _, offset, length = struct.unpack(">4sIII", data[entry:entry + 16])
        if tag == wanted:
            return data[:offset] + bytes(length) + data[offset + length:]
    return data


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "font_corpus")
    os.makedirs(out, exist_ok=True)
    seeds = {}
    sans, seeds["sans.ttf"] = Cut(os.path.join(Faces, "DejaVuSans.ttf"))
    _, seeds["mono_bold.ttf"] = Cut(os.path.join(Faces, "DejaVuSansMono-Bold.ttf"))
    _, seeds["serif_unhinted.ttf"] = Cut(os.path.join(Faces, "DejaVuSerif.ttf"), hinting=False)
    seeds["sans_cff.otf"] = AsCff(sans)
    seeds["sans_cut.ttf"] = seeds["sans.ttf"][:len(seeds["sans.ttf"]) // 2]
    seeds["sans_past_end.ttf"] = PastTheEnd(seeds["sans.ttf"])
    seeds["sans_zero_glyf.ttf"] = ZeroTable(seeds["sans.ttf"], b"glyf")
    seeds["sans_zero_fpgm.ttf"] = ZeroTable(seeds["sans.ttf"], b"fpgm")
    seeds["cff_cut.otf"] = seeds["sans_cff.otf"][:len(seeds["sans_cff.otf"]) * 2 // 3]
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
    shutil.copyfile(Copyright, os.path.join(out, "LICENCE.txt"))
    print("%d seeds in %s" % (len(seeds), out))


if __name__ == "__main__":
    main()
