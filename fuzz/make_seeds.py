#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus (fuzz/corpus/) in the decoder's format (fuzz/kit_calls.h).

Usage: python3 fuzz/make_seeds.py BUILD/fuzz/kit_fuzz_replay [OUT_DIR]
The replay binary names the operations in the order their byte picks them. Every argument is
written raw (selector 0xFF and four bytes), so a seed means the same whatever the tables hold.
KIT_FUZZ_TRACE=1 BUILD/fuzz/kit_fuzz_replay SEED prints the calls a seed makes.
"""
import math
import os
import struct
import subprocess
import sys

INT_MIN, INT_MAX = -(2**31), 2**31 - 1
NAN, INF = math.nan, math.inf
TOP = 22_000_000

replay = sys.argv[1]
out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "corpus")
ops = subprocess.run([replay, "--operations"], check=True, capture_output=True,
                     text=True).stdout.split()


class Input:
    """Calls in the order they are made. FuzzedDataProvider takes texts from the front of the
    input and numbers from its end backwards, so the numbers are written last to first; each
    one keeps its own bytes little endian, as a ConsumeIntegral reads them from the end."""

    def __init__(self, front=b"", numbers=()):
        self.front = front
        self.numbers = list(numbers)

    def __add__(self, other):
        return Input(self.front + other.front, self.numbers + other.numbers)

    def bytes(self):
        return self.front + b"".join(reversed(self.numbers))


def raw(packed):
    return Input(numbers=[b"\xff", packed])


def i(v):  # number, int, size, cap, depth, vsync, mode, light
    return raw(struct.pack("<i", v))


def f(v):
    return raw(struct.pack("<f", v))


def c(v):
    return raw(struct.pack("<I", v))


def text(data):
    if data is None:
        return Input(numbers=[b"\x00"])
    # ConsumeRandomLengthString: a backslash twice stands for one; one and another byte end it.
    return Input(data.replace(b"\\", b"\\\\") + b"\\\x00", [b"\x01"])


def call(name, *args):
    s = Input(numbers=[bytes([ops.index(name)])])
    for arg in args:
        s += arg
    return s


def pack(r, g, b):
    return 0xFF000000 | (r & 255) << 16 | (g & 255) << 8 | (b & 255)


CAPTION = ("スプライト＆ポリゴン表示テスト、32×32ドット、64枚、キューブ416個 / "
           "VC++ & 自作キット & マルチスレッドの時代。（ｱﾊ").encode("cp932")


def frame(sprites, cubes):
    s = call("KeepRunning") + call("FramesPerSecond")
    s += call("SetPrintPosition", i(0), i(0)) + call("PrintReal", f(60))
    for n in range(1, sprites + 1):
        s += call("ShowSprite", i(n), i(n * 37 % 1024), i(n * 53 % 768), i(1))
    for n in range(1, cubes + 1):
        s += call("PlaceObject", i(n), f(n * 7.5 - 50), f(20 - n), f(n * 11.0))
        s += call("SetObjectAngles", i(n), f(n * 3.0), f(n * 5.0), f(n * 7.0))
    return s + call("PresentFrame")


def setup(sprites, cubes):
    s = call("UseWindowedDisplay") + call("SetDisplay", i(1024), i(768), i(32), i(1))
    s += call("PlaceWindow", i(448), i(156)) + call("SetCaption", text(CAPTION))
    s += call("PresentAtFrameStart") + call("DrawSpritesOnTop") + call("DisableBackdrop")
    s += call("SetBackdropColour", c(pack(32, 48, 64))) + call("DisableAutoCamera")
    s += call("PlaceCamera", f(0), f(0), f(-250))
    s += call("SetLightColour", i(0), i(255), i(255), i(255))
    s += call("SetAmbientColour", c(pack(255, 255, 255)))
    s += call("ManualPresentation") + call("SetFrameRateCap", i(0))
    for y in range(0, 32, 3):
        for x in range(0, 32, 3):
            v = (x + y) * 4 + 1
            s += call("PlotDot", i(x), i(y), c(pack(v, v, v)))
    s += call("GrabImage", i(1), i(0), i(0), i(32), i(32), i(1))
    for n in range(1, sprites + 1):
        s += call("ShowSprite", i(n), i(n * 91 % 1024), i(n * 17 % 768), i(1))
        s += call("ResizeSprite", i(n), i(32), i(32))
        s += call("TintSprite", i(n), i(127 + n), i(255 - n), i(200))
        s += call("SetSpriteOpacity", i(n), i(64 + n))
    for n in range(1, cubes + 1):
        s += call("CreateCube", i(n), f(10)) + call("PlaceObject", i(n), f(0), f(0), f(n * 20.0))
        s += call("SetObjectAngles", i(n), f(0), f(0), f(0))
        s += call("SetObjectColour", i(n), c(pack(200, 150 + n, 127)))
    s += call("UseOpaqueText") + call("SetFontHeight", i(32))
    s += call("SetTextColours", c(pack(255, 255, 255)), c(pack(32, 32, 128)))
    return s


BAD_NUMBERS = [0, -1, TOP + 1, INT_MIN, INT_MAX, TOP, 12_345_678]
BAD_REALS = [NAN, INF, -INF, 1e30, -1e30]


def bad_numbers():
    s = setup(2, 2)
    for n in BAD_NUMBERS:
        s += call("GrabImage", i(n), i(0), i(0), i(8), i(8), i(1))
        s += call("ShowSprite", i(n), i(10), i(10), i(1)) + call("ShowSprite", i(1), i(0), i(0), i(n))
        s += call("ResizeSprite", i(n), i(8), i(8)) + call("TintSprite", i(n), i(1), i(2), i(3))
        s += call("SetSpriteOpacity", i(n), i(100)) + call("CreateCube", i(n), f(5))
        s += call("PlaceObject", i(n), f(1), f(2), f(3)) + call("SetObjectAngles", i(n), f(1), f(2), f(3))
        s += call("SetObjectColour", i(n), c(0xFF00FF00))
    return s + call("PresentFrame") + call("PresentFrame")


def bad_reals():
    s = setup(1, 2)
    for v in BAD_REALS:
        s += call("CreateCube", i(3), f(v)) + call("PlaceObject", i(1), f(v), f(0), f(0))
        s += call("PlaceObject", i(2), f(0), f(0), f(v))
        s += call("SetObjectAngles", i(1), f(0), f(v), f(0)) + call("PlaceCamera", f(v), f(0), f(0))
        s += call("PrintReal", f(v)) + call("RandomReal", f(v)) + call("AbsReal", f(v))
        s += call("WrapDegrees", f(v))
    for edge in [0.0, -0.0, -10.0, 1e-30, 1e30]:
        s += call("CreateCube", i(4), f(edge))
    return s + call("PresentFrame") + call("PresentFrame")


def captions():
    s = Input()
    for t in [None, b"", CAPTION, b"\xb1" * 300, CAPTION + b"\x81", b"\x81\x20\xff\xfd\xa0",
              b"plain ascii", b"\x82\xa0" * 200]:
        s += call("SetCaption", text(t)) + call("KeepRunning")
    return s


def images_and_dots():
    s = setup(3, 0)
    for x, y in [(-1, 0), (0, -1), (640, 0), (0, 480), (639, 479), (INT_MIN, INT_MAX), (1023, 767)]:
        s += call("PlotDot", i(x), i(y), c(0xFFFFFFFF))
    for rect, mode in [((-16, -16, 16, 16), 1), ((1000, 700, 1100, 800), 1), ((5, 5, 5, 9), 1),
                       ((9, 9, 5, 5), 1), ((0, 0, 32, 32), 0), ((0, 0, 32, 32), 2),
                       ((0, 0, 32, 32), -1), ((INT_MIN, INT_MIN, INT_MAX, INT_MAX), 1),
                       ((2000, 2000, 2100, 2100), 1)]:
        s += call("GrabImage", i(TOP), *map(i, rect), i(mode))
    s += call("ShowSprite", i(TOP), i(-10), i(-10), i(TOP))
    return s + call("PresentFrame") + call("GrabImage", i(2), i(0), i(0), i(1024), i(768), i(1)) + \
        call("ShowSprite", i(5), i(0), i(0), i(2)) + call("PresentFrame")


def display_modes():
    s = setup(2, 3)
    for w, h, depth, vsync in [(0, 0, 32, 1), (-1, 768, 32, 1), (65536, 1, 32, 0),
                               (INT_MAX, INT_MAX, 32, 0), (640, 480, 8, 0), (640, 480, 0, 0),
                               (1536, 1536, 32, 0), (8193, 600, 32, 0), (1, 1, 16, 2), (800, 600, 24, -1)]:
        s += call("SetDisplay", i(w), i(h), i(depth), i(vsync)) + call("PresentFrame")
    for x, y in [(448, 156), (-500, -500), (INT_MIN, INT_MAX), (30000, 30000)]:
        s += call("PlaceWindow", i(x), i(y))
    return s + call("KeepRunning")


def sprite_and_text_edges():
    s = setup(4, 1)
    for x, y in [(INT_MAX, INT_MAX), (INT_MIN, INT_MIN), (-31, -31), (1023, 767)]:
        s += call("ShowSprite", i(2), i(x), i(y), i(1)) + call("PresentFrame")
    for w, h in [(INT_MAX, INT_MAX), (0, 0), (-1, 5), (1, INT_MAX)]:
        s += call("ResizeSprite", i(3), i(w), i(h))
    for v in [256, -1, INT_MIN, 255, 0]:
        s += call("TintSprite", i(1), i(v), i(0), i(0)) + call("SetSpriteOpacity", i(1), i(v))
    s += call("ManualPresentation") + call("PresentAtFrameStart") + call("DrawSpritesOnTop")
    for h in [-5, 0, 1, 101, INT_MAX, INT_MIN, 100]:
        s += call("SetFontHeight", i(h)) + call("SetPrintPosition", i(h % 1000), i(5))
        s += call("PrintReal", f(-0.0)) + call("PrintReal", f(3.4e38)) + call("PrintReal", f(1.4e-45))
    s += call("SetTextColours", c(0), c(0x00FFFFFF)) + call("SetPrintPosition", i(-100), i(-5))
    s += call("PrintReal", f(123456789.0))
    return s + call("PresentFrame") + call("SetFrameRateCap", i(INT_MAX)) + call("PresentFrame")


def lights_and_random():
    s = Input()
    for light in [0, 1, -1, 8, INT_MAX]:
        for rgb in [(255, 255, 255), (256, 0, 0), (0, -1, 0), (0, 0, INT_MIN)]:
            s += call("SetLightColour", i(light), *map(i, rgb))
    s += call("SetAmbientColour", c(0)) + call("SetAmbientColour", c(0xFFFFFFFF))
    for n in [INT_MAX, INT_MIN, 0, -1, 1, 10, 11, 100, 101, 1000, 1001, 128, 64]:
        s += call("RandomInt", i(n))
    for limit in [3.4e38, 1.4e-45, 1.25, 0.0, -0.0, -1.0]:
        s += call("RandomReal", f(limit))
    for r, g, b in [(INT_MIN, INT_MAX, -1), (256, 257, 511), (32, 48, 64)]:
        s += call("PackColour", i(r), i(g), i(b))
    return s + call("CreateCube", i(1), f(10)) + call("PresentFrame")


def removal():
    s = setup(6, 6)
    s += call("GrabImage", i(2), i(0), i(0), i(8), i(8), i(0))
    for n in range(7, 12):
        s += call("ShowSprite", i(n), i(n * 10), i(n * 10), i(2))
    s += frame(6, 6)
    for n in BAD_NUMBERS:
        s += call("DeleteSprite", i(n)) + call("DeleteImage", i(n)) + call("DeleteObject", i(n))
    # A sprite from the middle of its image's list, then the image with the rest of them,
    # then every object, each twice; the numbers made again afterwards.
    s += call("DeleteSprite", i(9)) + call("DeleteSprite", i(9)) + call("DeleteImage", i(2))
    s += call("DeleteImage", i(2)) + call("ShowSprite", i(8), i(0), i(0), i(2))
    for n in range(1, 7):
        s += call("DeleteObject", i(n)) + call("DeleteObject", i(n))
    s += call("PresentFrame") + call("CreateCube", i(3), f(10))
    s += call("GrabImage", i(2), i(0), i(0), i(4), i(4), i(1))
    s += call("ShowSprite", i(9), i(5), i(5), i(2)) + call("DeleteImage", i(1))
    return s + call("PresentFrame")


def texts_and_time():
    s = setup(1, 1) + call("ElapsedSeconds") + call("FrameSeconds")
    for t in [None, b"", b"60", b"a\nb\n\nc\n", "é€Ω\U0010fffd".encode(), b"\xc0\xaf\xed\xa0\x80",
              b"\xf4\x90\x80\x80\xe2\x82", b"\xff" * 200, "ĀāĂă".encode() * 100, b"\t\x01\x7f"]:
        s += call("SetPrintPosition", i(-8), i(100)) + call("PrintText", text(t))
    for h in [100, 1, 0, 17]:
        s += call("SetFontHeight", i(h)) + call("PrintText", text("Ж→✓".encode()))
    s += call("PresentFrame") + call("FrameSeconds") + call("PresentFrame")
    return s + call("FrameSeconds") + call("ElapsedSeconds")


def keys_and_mouse():
    # Key codes kit.h names run 1 to 62 (KeyCount 63); Escape (7) would end the run.
    s = setup(1, 1)
    for key in [10, 1, 58, 62, 0, 63, -1, INT_MIN, 7]:
        s += call("InjectKey", i(key), i(1))
    s += call("InjectText", text("aé€😀".encode() + b"\xff")) + call("InjectText", text(None))
    for x, y in [(100, 50), (-5, 99999), (INT_MIN, INT_MAX)]:
        s += call("InjectMouseMotion", i(x), i(y))
    for button in [1, 2, 3, 0, 4, INT_MAX]:
        s += call("InjectMouseButton", i(button), i(1))
    for n in [1, -3, INT_MAX, INT_MIN]:
        s += call("InjectWheel", i(n))
    s += call("KeepRunning") + call("PresentFrame")
    for key in [10, 1, 62, 0, 63, INT_MAX]:
        s += call("KeyHeld", i(key)) + call("KeyPressed", i(key)) + call("KeyReleased", i(key))
    for button in [1, 2, 3, 0, 4]:
        s += call("MouseHeld", i(button)) + call("MousePressed", i(button))
        s += call("MouseReleased", i(button))
    for _ in range(7):
        s += call("TypedCharacter")
    s += call("MouseX") + call("MouseY") + call("MouseWheel")
    s += call("InjectKey", i(10), i(0)) + call("InjectFocusLoss") + call("PresentFrame")
    return s + call("KeyReleased", i(1)) + call("MouseReleased", i(1)) + call("TypedCharacter")


def load_image():
    """LoadImage refusing numbers and paths, then the example's sprite (found from the clone's
    top, where the fuzz stage runs) shown and replaced by a failed load that must leave it."""
    s = setup(1, 0)
    for n in [0, -1, TOP + 1]:
        s += call("LoadImage", i(n), text(b"examples/assets/spot.png"))
    for path in [None, b"", b"missing.png", b"fuzz", b"/dev/zero", b"fuzz/corpus/captions",
                 b"examples/assets/spot.png"]:
        s += call("LoadImage", i(2), text(path))
    s += call("ShowSprite", i(2), i(10), i(10), i(2)) + call("PresentFrame")
    return s + call("LoadImage", i(2), text(b"fuzz/corpus")) + call("PresentFrame")


def sounds():
    # Paths from the repository's top, where the fuzz stage runs.
    wav = b"fuzz/sound_corpus/pcm16_stereo_44100.wav"
    ogg = b"fuzz/sound_corpus/tone_mono_44100.ogg"
    s = setup(1, 0)
    s += call("LoadSound", i(1), text(wav)) + call("LoadSound", i(TOP), text(ogg))
    s += call("LoadSound", i(2), text(b"fuzz/sound_corpus/cut_tone_mono_44100"))
    s += call("LoadSound", i(3), text(None)) + call("LoadSound", i(0), text(wav))
    s += call("LoadSound", i(4), text(b"fuzz/sound_corpus"))
    for n in [1, TOP, 2, 0, -1, TOP + 1, INT_MIN]:
        s += call("PlaySound", i(n)) + call("LoopSound", i(n))
        for v in [50, 0, 100, 101, -1, INT_MAX]:
            s += call("SetSoundVolume", i(n), i(v))
    s += call("LoadSound", i(1), text(ogg)) + call("PresentFrame")  # again, while it plays
    return s + call("StopSound", i(1)) + call("StopSound", i(TOP)) + call("StopSound", i(5))


def sheets_and_turns():
    """A sheet cut into frames (and refused cuts), sprites of the frames turned, mirrored and
    stacked, then asked whether they overlap, touch or lie under a point; the sheet deleted
    under its cuts."""
    s = setup(4, 0)
    s += call("GrabImage", i(7), i(0), i(0), i(64), i(16), i(1))
    for rect in [(0, 0, 16, 16), (16, 0, 32, 16), (48, 0, 64, 16), (-1, 0, 8, 8), (60, 0, 65, 16),
                 (8, 8, 8, 9), (INT_MIN, INT_MIN, INT_MAX, INT_MAX)]:
        s += call("CutImage", i(8), i(7), *map(i, rect))
    s += call("CutImage", i(9), i(8), i(2), i(2), i(10), i(10)) + call("CutImage", i(TOP), i(TOP), i(0), i(0), i(1), i(1))
    for n, img in [(1, 8), (2, 9), (3, 7)]:
        s += call("ShowSprite", i(n), i(100 + 10 * n), i(100), i(img))
    for deg in [90.0, -45.0, 30.0, 1e30, NAN, INF, 2147483648.0, 0.5]:
        s += call("RotateSprite", i(2), f(deg)) + call("SpritesTouch", i(1), i(2))
    s += call("FlipSprite", i(1), i(1), i(1)) + call("FlipSprite", i(TOP + 1), i(0), i(1))
    for p in [5, -5, INT_MIN, INT_MAX, 0]:
        s += call("SetSpritePriority", i(3), i(p)) + call("SpriteAtPoint", i(115), i(105))
    s += call("ResizeSprite", i(2), i(INT_MAX), i(3)) + call("SpritesOverlap", i(1), i(2))
    s += call("SpritesTouch", i(2), i(2)) + call("PresentFrame")
    s += call("DeleteImage", i(7)) + call("PresentFrame") + call("SpriteAtPoint", i(INT_MIN), i(INT_MAX))
    return s + call("ShowSprite", i(3), i(0), i(0), i(9)) + call("PresentFrame")


SEEDS = {
    "setup_and_frames": setup(6, 8) + frame(6, 8) + frame(6, 8) + frame(6, 8),
    "bad_numbers": bad_numbers(),
    "bad_reals": bad_reals(),
    "captions": captions(),
    "images_and_dots": images_and_dots(),
    "display_modes": display_modes(),
    "sprite_and_text_edges": sprite_and_text_edges(),
    "lights_and_random": lights_and_random(),
    "removal": removal(),
    "texts_and_time": texts_and_time(),
    "keys_and_mouse": keys_and_mouse(),
    "load_image": load_image(),
    "sounds": sounds(),
    "sheets_and_turns": sheets_and_turns(),
}

os.makedirs(out, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(out, name), "wb") as fh:
        fh.write(data.bytes())
    print(f"{name}: {len(data.bytes())} bytes")
