#!/usr/bin/env python3
"""layers.py passes on the tree as it is, and on a copy of platform/ with one include planted
that points up or sideways it fails, naming the file, its line and the include."""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1]
CHECK = HERE / "layers.py"


def Run(root):
    return subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True,
                          text=True, check=False)


class Layers(unittest.TestCase):
    def test_the_tree_points_down(self):
        result = Run(ROOT)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout, "")

    def test_a_planted_include_is_named(self):
        # (file, include): each points up or sideways, one per kind of layer it crosses.
        plants = [
            ("platform/gl/draw.cpp", "platform/sdl/key_codes.h"),         # gl/ up to sdl/
            ("platform/core/mixer.cpp", "platform/system/heap.h"),        # core/ up to system/
            ("platform/fonts/builtin_face.cpp", "platform/gl/gl.h"),      # fonts/ up to gl/
            ("platform/system/heap.h", "platform/internal.h"),            # system/ up to the kit
            ("platform/system/heap.h", "platform/system/posix/x11_probe.h"),  # shared to one system's
            ("platform/system/posix/heap.cpp", "platform/system/windows/heap.cpp"),  # beside
            ("platform/sdl/audio.cpp", "platform/html5/key_codes.h"),     # sdl/ beside html5/
            ("platform/backend.h", "platform/gl/renderers.h"),            # the seam up to gl/
            ("platform/kit.h", "platform/core/errors.h"),                 # the contract includes
        ]
        with tempfile.TemporaryDirectory() as scratch:
            copy = pathlib.Path(scratch)
            shutil.copytree(ROOT / "platform", copy / "platform")
            for file, include in plants:
                with self.subTest(file=file, include=include):
                    path = copy / file
                    original = path.read_text()
                    lines = original.splitlines(keepends=True)
                    # After the file's opening comment, where its includes are.
                    at = next(i for i, line in enumerate(lines) if not line.startswith("//"))
                    lines.insert(at, f'#include "{include}"\n')
                    path.write_text("".join(lines))
                    try:
                        result = Run(copy)
                    finally:
                        path.write_text(original)
                    self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                    self.assertEqual(result.stdout.splitlines(),
                                     [line for line in result.stdout.splitlines()
                                      if line.startswith(f"{file}:{at + 1}: includes {include},")])
                    self.assertEqual(len(result.stdout.splitlines()), 1, result.stdout)


if __name__ == "__main__":
    unittest.main()
