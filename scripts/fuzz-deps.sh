#!/usr/bin/env bash
# The fuzz build's decoder sources: libspng's one C file and its header, libogg's and
# libvorbis's sources (lib/ and include/), and FreeType's whole tree (its own CMake build), from Debian's own source packages, which the fuzz
# build compiles into the kit with libFuzzer's coverage and the sanitizers (Debian's shared
# libraries have neither: the fuzzer could not steer into a decoder, nor see a bad read inside
# it). Prints the folder as the last line of standard output.
#
#   bash scripts/fuzz-deps.sh                  fetch unless cached
#   bash scripts/fuzz-deps.sh --print-sysroot  print the cached folder (exit 1 if not there)
#
# Cached like the cross builds' sysroots (scripts/deps-common.sh), in
# ${KIT_FUZZ_CACHE:-$XDG_CACHE_HOME/display-test}, named by a key over the version and this
# recipe. A few seconds when cold.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
tool=fuzz-deps
# shellcheck source=deps-common.sh
. "$here/deps-common.sh"

# The same version the Windows and web sysroots build (scripts/windows-deps.sh).
spng_version=0.7.3
ogg_version=1.3.5
vorbis_version=1.3.7
freetype_version=2.12.1

ReadMode "$@"

Key() {
  { echo "spng $spng_version ogg $ogg_version vorbis $vorbis_version freetype $freetype_version"; cat "$0" "$here/deps-common.sh" | sha256sum; } |
    sha256sum | cut -c1-16
}

cache=${KIT_FUZZ_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/display-test}
case $cache in /*) ;; *) cache=$PWD/$cache ;; esac

[ "$mode" = print ] && PrintSysroot fuzz-sources

InstallMissing dpkg-dev xz-utils
BeginSysroot fuzz-sources 0
SourcesReady
Step fetch-spng Fetch libspng "$spng_version"
Step fetch-ogg Fetch libogg "$ogg_version"
Step fetch-vorbis Fetch libvorbis "$vorbis_version"
Step fetch-freetype Fetch freetype "$freetype_version"
CopySources() {
  mkdir -p "$root/libspng"
  cp "$work/src/libspng/spng/spng.c" "$work/src/libspng/spng/spng.h" "$root/libspng/"
  cp "$work/src/libspng/LICENSE" "$root/libspng/" 2>/dev/null || true
  mkdir -p "$root/libogg" "$root/libvorbis"
  cp -r "$work/src/libogg/src" "$work/src/libogg/include" "$root/libogg/"
  OggConfigTypes >"$root/libogg/include/ogg/config_types.h"
  cp -r "$work/src/libvorbis/lib" "$work/src/libvorbis/include" "$root/libvorbis/"
  cp -r "$work/src/freetype" "$root/freetype"
}
Step copy CopySources
{
  echo "Decoder sources for the fuzz build (compiled with its instrumentation)"
  echo "key $key, made $(date -u +%FT%TZ) by scripts/fuzz-deps.sh"
  echo
  cat "$work/sources"
} >"$root/BUILD-INFO"
EndSysroot 1
