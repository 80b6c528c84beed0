#!/usr/bin/env python3
"""Writes the sound fuzzer's seed corpus (fuzz/sound_corpus/): a short tone as a small valid
file of each kind LoadSound takes, then each of those cut short and with a few bits flipped.
The Ogg Vorbis files are encoded with oggenc (Debian's vorbis-tools, scripts/install-deps.sh).
The decoding tests (tests/sound/) read the valid ones as fixtures.

Usage: python3 fuzz/make_sound_seeds.py [OUT_DIR]
"""
import math
import os
import random
import struct
import subprocess
import sys
import tempfile

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "sound_corpus")
os.makedirs(out, exist_ok=True)

EXTENSIBLE_TAIL = bytes([0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                         0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71])


def tone(rate, channels, seconds, hz=440.0, amplitude=0.5):
    """Interleaved floats in -1..1: the left (or only) channel at hz, the right at 2 * hz."""
    frames = int(rate * seconds)
    return [amplitude * math.sin(2 * math.pi * hz * (c + 1) * i / rate)
            for i in range(frames) for c in range(channels)]


def encode(samples, bits, is_float):
    if is_float:
        return b"".join(struct.pack("<f", v) for v in samples)
    if bits == 8:
        return bytes(int(round(v * 127)) + 128 for v in samples)
    scale = (1 << (bits - 1)) - 1
    return b"".join(int(round(v * scale)).to_bytes(bits // 8, "little", signed=True)
                    for v in samples)


def chunk(tag, body):
    return tag + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def wav(rate, channels, bits, is_float=False, extensible=False, extra=b"", seconds=0.05):
    tag = 3 if is_float else 1
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", 0xFFFE if extensible else tag, channels, rate, rate * block,
                      block, bits)
    if extensible:
        mask = 0x4 if channels == 1 else 0x3
        fmt += struct.pack("<HHI", 22, bits, mask) + struct.pack("<H", tag) + EXTENSIBLE_TAIL
    body = b"WAVE" + chunk(b"fmt ", fmt) + extra
    body += chunk(b"data", encode(tone(rate, channels, seconds), bits, is_float))
    return b"RIFF" + struct.pack("<I", len(body)) + body


def ogg(rate, channels, seconds=0.25):
    with tempfile.TemporaryDirectory() as scratch:
        source = os.path.join(scratch, "tone.wav")
        target = os.path.join(scratch, "tone.ogg")
        with open(source, "wb") as f:
            f.write(wav(rate, channels, 16, seconds=seconds))
        # -q 0 keeps the files small; --serial fixed so that a rerun writes the same bytes.
        subprocess.run(["oggenc", "-Q", "-q", "0", "--serial", "1", "-o", target, source],
                       check=True)
        with open(target, "rb") as f:
            return f.read()


valid = {
    "pcm8_mono_8000.wav": wav(8000, 1, 8),
    "pcm16_stereo_44100.wav": wav(44100, 2, 16),
    "pcm24_mono_96000.wav": wav(96000, 1, 24),
    "float32_stereo_48000.wav": wav(48000, 2, 32, is_float=True),
    "extensible_pcm16_mono_22050.wav": wav(22050, 1, 16, extensible=True),
    "extensible_float32_stereo_32000.wav": wav(32000, 2, 32, is_float=True, extensible=True),
    # An odd-sized chunk before the data, with its pad byte.
    "odd_chunk_pcm16_mono_16000.wav": wav(16000, 1, 16, extra=chunk(b"LIST", b"INFOabc")),
    "tone_mono_44100.ogg": ogg(44100, 1),
    "tone_stereo_22050.ogg": ogg(22050, 2),
}
rng = random.Random(1)
for name, data in valid.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
    stem = name.rsplit(".", 1)[0]
    with open(os.path.join(out, "cut_" + stem), "wb") as f:
        f.write(data[: len(data) // 2])
    flipped = bytearray(data)
    for _ in range(8):
        at = rng.randrange(len(flipped))
        flipped[at] ^= 1 << rng.randrange(8)
    with open(os.path.join(out, "flipped_" + stem), "wb") as f:
        f.write(bytes(flipped))
