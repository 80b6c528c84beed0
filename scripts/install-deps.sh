#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# Skips what is already there, so a second run costs a few dpkg queries.
#   scripts/install-deps.sh          the native build, its tests and benchmarks
#   scripts/install-deps.sh --bench  also what scripts/bench.sh needs beyond the tests:
#                                    matplotlib for its pictures (scripts/plot-bench.py) and
#                                    perf for profiling the throughput run
#   scripts/install-deps.sh --web    only the browser side of the web build's checks and bench
#                                    (the stage `web`, scripts/web-bench.sh), which no other
#                                    stage needs; the web build's compiler comes with
#                                    scripts/web-deps.sh
#   scripts/install-deps.sh --list [--bench|--web]  prints those packages, one a line, and
#                                    installs nothing (the fresh stage's root and the plain
#                                    stage's package check read them)
set -euo pipefail

list=0
[ "${1:-}" = --list ] && { list=1; shift; }

packages=(
  # toolchain: g++ builds; clang gives the sanitizers and libFuzzer; llvm gives the
  # unversioned llvm-symbolizer that the sanitizers' reports run (without it each sanitized
  # program prints "invalid path to external symbolizer" into its output)
  g++ clang libclang-rt-14-dev llvm cmake make pkg-config
  ccache  # the test stages' compiles of unchanged sources, from one run to the next
  # the kit's backend
  libsdl2-dev libx11-dev libwayland-dev libepoxy-dev libglm-dev libfreetype-dev libfontconfig-dev
  libgl1-mesa-dri fonts-dejavu-core
  # PNG files: libspng, and zlib under it
  libspng-dev zlib1g-dev
  # Ogg Vorbis: Xiph's libvorbisfile and libogg
  libvorbis-dev libogg-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils x11-xkb-utils imagemagick openbox wmctrl procps weston
  # the key-to-frame latency bench presses keys through XTest (bench/latency/)
  libxtst-dev
  python3-pil  # the game's player (tests/game/) reads its pictures
  # the kit's reference (scripts/reference.sh)
  doxygen
  # the stage fresh bootstraps a new Debian root (tests/fresh/fresh_root.sh)
  mmdebstrap
  # the sound seeds and example: a short tone encoded as Ogg Vorbis (fuzz/make_sound_seeds.py)
  vorbis-tools
  # the font seeds: parts of DejaVu's faces cut out with fontTools (fuzz/make_font_seeds.py)
  python3-fonttools
)
case ${1:-} in
  '') ;;
  --bench) packages+=(python3-matplotlib linux-perf) ;;
  # headless Chromium driven from Python; PIL reads its screenshots
  --web) packages=(chromium chromium-driver python3 python3-selenium python3-pil procps) ;;
  *) echo "usage: $0 [--list] [--bench|--web]" >&2; exit 2 ;;
esac

[ "$list" = 1 ] && { printf '%s\n' "${packages[@]}"; exit 0; }

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
