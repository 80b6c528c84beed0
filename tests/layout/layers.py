#!/usr/bin/env python3
"""Every #include "platform/..." inside platform/ points down the kit's layers.

Usage: layers.py [ROOT]   (ROOT holds platform/; the tree this file is in by default)

Prints one line per include that points up or sideways, naming the file, its line and the
include, and exits 1 if there is any; exits 0 and prints nothing when every arrow points down.
"""
import pathlib
import re
import sys

# The layers, from the top. A file may include a file of its own folder or of a lower layer,
# never one above, nor one of another folder of its own layer (sdl/ and html5/ play one part
# on two systems; system/posix/, system/windows/ and system/web/ are the three systems).
#
# - the kit: one file per concern in platform/, with its private headers;
# - sdl/, html5/: the desktop's window, events, swap and audio, and the web's;
# - gl/: the OpenGL and WebGL2 renderers, which sdl/ and html5/ drive;
# - the backend seam (backend.h, backend_draw.h): what the kit asks of the backend, declared
#   for the kit's files and implemented by sdl/, html5/ and gl/;
# - system/: the operating system's services, its three systems above its shared headers;
# - fonts/: FreeType's rendering and the built-in face (system/'s faces are drawn by it);
# - core/: the pure parts;
# - the contract (kit.h and the test seam's kit_diagnostics.h and kit_runtime.h):
#   declarations only, which every layer may include (core/ implements the pure operations
#   kit.h names) and which themselves include nothing of platform/.
LAYERS = [
    ("the kit", ["platform"]),
    ("sdl/ and html5/", ["platform/sdl", "platform/html5"]),
    ("gl/", ["platform/gl"]),
    ("the backend seam", ["platform/backend.h", "platform/backend_draw.h"]),
    ("system/'s systems", ["platform/system/posix", "platform/system/windows",
                           "platform/system/web"]),
    ("system/'s shared headers", ["platform/system"]),
    ("fonts/", ["platform/fonts"]),
    ("core/", ["platform/core"]),
    ("the contract", ["platform/kit.h", "platform/kit_diagnostics.h",
                      "platform/kit_runtime.h"]),
]

# system/'s shared headers are what every system implements, so they sit below the three
# systems, whose files include them: a shared header including one system's file would make
# the others' builds depend on it.

INCLUDE = re.compile(r'^\s*#\s*include\s*"(platform/[^"]+)"')
SOURCES = {".h", ".hpp", ".cpp", ".c", ".cc", ".inc"}


def Place(path):
    """The (layer index, part) a platform/ path belongs to: the longest part that holds it."""
    best = None
    for index, (_, parts) in enumerate(LAYERS):
        for part in parts:
            if path == part or path.startswith(part + "/"):
                if best is None or len(part) > len(best[1]):
                    best = (index, part)
    return best


def Problems(root):
    problems = []
    for file in sorted((root / "platform").rglob("*")):
        if file.suffix not in SOURCES or not file.is_file():
            continue
        name = file.relative_to(root).as_posix()
        here = Place(name)
        for number, line in enumerate(file.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            there = Place(target)
            if there is None:
                continue
            if there[1] == here[1]:
                continue
            if there[0] > here[0]:
                continue
            what = "above" if there[0] < here[0] else "beside"
            problems.append(f"{name}:{number}: includes {target}, {what} its layer "
                            f"({LAYERS[here[0]][0]} may include only what is below it)")
    return problems


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                        pathlib.Path(__file__).resolve().parents[2])
    if not (root / "platform").is_dir():
        print(f"layers: no platform/ in {root}", file=sys.stderr)
        return 2
    problems = Problems(root)
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
